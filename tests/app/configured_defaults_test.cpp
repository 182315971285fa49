// Fields whose default comes from the configuration: left out of the scene, a field is the
// configured value; given, even empty, it is what the scene gave.

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/TestApp.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

using nlohmann::json;

// Four fields are each tried left out, given empty and given a value, which makes twelve runs. A
// run puts the component on an object called Subject in a scene of its own, triggers the code that
// reads the field, and compares the value that was used. That value comes from the transcript
// through LastWordOf, or from the sign-in's configuration. The app starts in an empty scene so
// that the setting is in place before the scene with Subject is loaded.
json WithComponent(const char* name, json components) {
    return {{"name", name}, {"components", std::move(components)}};
}

// The first word after "EVENT " on the last transcript line of that event.
std::string LastWordOf(const test::TestApp& app, const std::string& event) {
    const std::string lines = app.Lines();
    // Searching from the end finds the latest event, and the spaces on both sides keep a longer
    // word from matching.
    const auto at = lines.rfind(" " + event + " ");
    // The returned text names the absent event, so the failed comparison shows what did not
    // happen.
    if (at == std::string::npos) return "(no " + event + ")";
    // The 2 covers the spaces around the event: with "open-url" found at 5, the word begins at 5 +
    // 8 + 2 = 15. If the value is empty, the next space is at that very place and the result is an
    // empty string.
    const auto begin = at + event.size() + 2;
    return lines.substr(begin, lines.find_first_of(" \n", begin) - begin);
}

// The type is just a label for the trace; the component really built is the one in the JSON, such
// as LangSe for FeedbackForm. As used is a plain function pointer, the lambdas in the table cannot
// capture anything.
struct Case {
    const char* type;
    const char* field;
    const char* setting;
    json component;                       // the field left out
    json others;                          // what it refers to
    std::string (*used)(test::TestApp&);  // runs what reads the field; the value it read
    const char* usedWhenEmpty;
};

TEST(ConfiguredDefaults, ALeftOutFieldIsConfiguredAndAGivenOneKeepsWhatItWasGiven) {
    const json box = WithComponent("Box", {{{"type", "InputField"}}});
    const Case cases[] = {
        {"URLOpener",
         "targetURL",
         "external-link",
         {{"type", "URLOpener"}},
         json::array(),
         [](test::TestApp& app) {
             app.Call("Subject", "OpenURL");
             return LastWordOf(app, "open-url");
         },
         // An empty address gets the scheme in front, as any address without one does.
         "https://"},
        {"FeedbackForm",
         "URL",
         "feedback-endpoint",
         {{"type", "LangSe"}, {"feedback", "Box"}},
         json::array({box}),
         [](test::TestApp& app) {
             app.Call("Subject", "Send");
             return LastWordOf(app, "http post");
         },
         ""},
        {"UserInfo",
         "URL",
         "registration-endpoint",
         {{"type", "UserInfo"},
          {"Name", "Box"},
          {"MobileNumber", "Box"},
          {"City", "Box"},
          {"ProceedButton", "Proceed"}},
         json::array({box, WithComponent("Proceed", {{{"type", "Button"}}})}),
         [](test::TestApp& app) {
             app.Call("Subject", "Send");
             return LastWordOf(app, "http post");
         },
         ""},
        {"GoogleAuthentication",
         "webClientId",
         "oauth-web-client-id",
         {{"type", "GoogleAuthentication"},
          {"userNameTxt", "Name"},
          {"userEmailTxt", "Name"},
          {"profilePic", "Picture"},
          {"loginPanel", "Name"},
          {"profilePanel", "Picture"}},
         json::array({WithComponent("Name", {{{"type", "Label"}}}),
                      WithComponent("Picture", {{{"type", "Image"}}})}),
         [](test::TestApp& app) {
             app.Call("Subject", "OnSignIn");
             // The client id is read from the sign-in's configuration and not from the transcript,
             // after OnSignIn has run.
             return app.signin.Configuration()->webClientId;
         },
         ""},
    };
    // The same text serves as the value of all four settings, the client id included, and differs
    // from the given one so that the two cannot be confused.
    const char* const configured = "https://configured.test/form";
    const struct {
        const char* name;
        std::optional<std::string> given;
    } givings[] = {
        {"left out", std::nullopt}, {"given empty", ""}, {"given", "https://given.test/"}};
    for (const Case& c : cases) {
        for (const auto& giving : givings) {
            SCOPED_TRACE(std::string(c.type) + "." + c.field + " " + giving.name);
            json component = c.component;
            // Tests whether a value is present, not whether it has text, so the empty string is
            // written into the scene as well.
            if (giving.given) component[c.field] = *giving.given;
            json objects = c.others;
            objects.push_back(WithComponent("Subject", json::array({component})));
            test::TestBundle bundle;
            bundle.Scene("Start", json::array()).Scene("Subject", objects);
            test::TestApp app(bundle.Path());
            ASSERT_TRUE(app.config.Set(std::string(c.setting) + "=" + configured));
            app.engine->Scenes().LoadScene(u"Subject");
            app.Frames();
            // Stops here if the scene did not load, as the calls on Subject below would have no
            // object to reach.
            ASSERT_EQ(app.ActiveScene(), "Subject") << app.Lines();

            // A field left out expects the configured value, an empty one what the table lists for
            // it, such as the bare scheme for URLOpener, and any other value itself.
            const std::string expected = !giving.given           ? configured
                                         : giving.given->empty() ? c.usedWhenEmpty
                                                                 : *giving.given;
            EXPECT_EQ(c.used(app), expected) << app.Lines();
        }
    }
}

}  // namespace
}  // namespace arbook
