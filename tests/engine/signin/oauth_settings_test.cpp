// The sign-in's settings as the app's configuration gives them.

#include <gtest/gtest.h>

#include "backends/native-signin/OAuthClient.h"
#include "composition/ConfigDefaults.h"
#include "tests/support/RecordingLogger.h"

namespace arbook {
namespace {

// Checks OAuthSettings::From against a ConfigTable, first with the built-in defaults alone and
// then with one timeout text after another laid over them. The settings come back as a value,
// while a refused timeout shows as a line in the logger passed in, so both are read after each
// call. Every case builds its own table and logger, so nothing carries over to the next.
TEST(OAuthSettings, TheBuiltInDefaultsAreGooglesEndpointsAndFiveMinutes) {
    const ConfigTable config(kConfigDefaults);
    test::RecordingLogger log;
    const OAuthSettings settings = OAuthSettings::From(config, log);
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(settings.authorizationEndpoint, "https://accounts.google.com/o/oauth2/v2/auth");
    EXPECT_EQ(settings.tokenEndpoint, "https://oauth2.googleapis.com/token");
    EXPECT_EQ(settings.issuer, "https://accounts.google.com");
    EXPECT_EQ(settings.clientSecret, "");
    EXPECT_EQ(settings.timeout, OAuthSettings::kDefaultTimeout);
}

TEST(OAuthSettings, ATimeoutThatIsNoWholeNumberOfSecondsInRangeIsOneLineAndTheDefault) {
    struct Case {
        std::string value;
        long long seconds;  // 0: refused
    };
    // Both ends of the range, 1 and 86400 (a day in seconds), are accepted; 0 and 86401 just miss
    // it. A sign, a leading space, a fraction, a unit or an empty text is refused, and the last
    // long number fits no 64-bit integer, so it must not wrap into range.
    const Case cases[] = {
        {"1", 1},     {"45", 45}, {"86400", 86400}, {"0", 0},
        {"86401", 0}, {"-5", 0},  {"", 0},          {"abc", 0},
        {"12s", 0},   {" 12", 0}, {"1.5", 0},       {"99999999999999999999999", 0},
        {"+30", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ConfigTable config(kConfigDefaults);
        ASSERT_TRUE(config.Set("oauth-timeout-seconds=" + c.value));
        ASSERT_TRUE(config.Set("oauth-client-secret=GOCSPX-s3cret"));
        test::RecordingLogger log;
        const OAuthSettings settings = OAuthSettings::From(config, log);
        EXPECT_EQ(settings.clientSecret, "GOCSPX-s3cret");
        if (c.seconds > 0) {
            EXPECT_EQ(settings.timeout, std::chrono::seconds(c.seconds));
            EXPECT_TRUE(log.errors.empty());
        } else {
            EXPECT_EQ(settings.timeout, OAuthSettings::kDefaultTimeout);
            ASSERT_EQ(log.errors.size(), 1u);
            EXPECT_NE(log.errors[0].find("oauth-timeout-seconds is \"" + c.value + "\""),
                      std::string::npos)
                << log.errors[0];
            // The line quotes the bad timeout but must not carry the client secret set beside it.
            EXPECT_EQ(log.errors[0].find("s3cret"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace arbook
