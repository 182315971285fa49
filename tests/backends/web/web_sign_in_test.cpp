// The browser edition's sign-in (WebSignIn) with the page standing in as the calls it is handed:
// what the provider's page is opened with and what goes to the token endpoint, and how a sign-in
// ends when the pop-up is blocked or closed, or a new sign-in begins.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "backends/web/WebSignIn.h"
#include "composition/ConfigDefaults.h"
#include "tests/backends/web/FakePage.h"
#include "tests/support/RecordingLogger.h"

namespace arbook {
namespace {

using test::PageCall;
using test::PageCalls;

// The value of `key` in an address's query or a form body (unescaped: the random values are
// URL-safe already).
std::string Parameter(const std::string& query, const std::string& key) {
    for (std::size_t at = 0; at < query.size();) {
        const std::size_t end = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, end - at);
        if (pair.starts_with(key + "=")) return pair.substr(key.size() + 1);
        at = end + 1;
    }
    return {};
}

// The last call of `kind`, or an empty one.
PageCall Last(PageCall::Kind kind) {
    const auto& calls = PageCalls();
    const auto found = std::find_if(calls.rbegin(), calls.rend(),
                                    [&](const PageCall& call) { return call.kind == kind; });
    return found != calls.rend() ? *found : PageCall{kind, {}, {}, {}};
}

std::size_t Count(PageCall::Kind kind) {
    return static_cast<std::size_t>(std::ranges::count(PageCalls(), kind, &PageCall::kind));
}

class WebSignInTest : public testing::Test {
  protected:
    void SetUp() override {
        test::ResetPage();
        auto configuration = std::make_shared<SignInConfiguration>();
        configuration->webClientId = "client-1";
        platform.SetConfiguration(configuration);
    }
    void TearDown() override { test::ResetPage(); }

    // A sign-in up to the provider's page being open: its task.
    std::shared_ptr<SignInTask> Begin() {
        auto task = signIn.SignIn();
        signIn.Challenged("the-challenge", "https://books.example/app/");
        return task;
    }

    SignInPlatform platform{[](SignInPlatform&) { return nullptr; }};
    ConfigTable config{kConfigDefaults};
    test::RecordingLogger log;
    WebSignIn signIn{platform, config, log};
};

TEST_F(WebSignInTest, TheCodeGoesToTheTokenEndpointWithTheVerifierOfItsOwnSignIn) {
    const auto task = Begin();
    const std::string verifier = Last(PageCall::Kind::kChallenge).path;
    const std::string address = Last(PageCall::Kind::kOpen).path;
    ASSERT_GE(verifier.size(), 43u) << "a verifier of fewer than 32 random bytes";
    const std::string query = address.substr(address.find('?') + 1);
    EXPECT_EQ(Parameter(query, "code_challenge"), "the-challenge");
    EXPECT_EQ(Parameter(query, "code_challenge_method"), "S256");
    EXPECT_EQ(Parameter(query, "client_id"), "client-1");
    const std::string state = Parameter(query, "state");
    ASSERT_FALSE(state.empty());
    EXPECT_NE(state, verifier);
    EXPECT_EQ(address.find(verifier), std::string::npos) << "the verifier left in the address";

    signIn.Redirected("state=" + state + "&code=the-code");
    const PageCall token = Last(PageCall::Kind::kToken);
    EXPECT_EQ(Parameter(token.bytes, "code"), "the-code");
    EXPECT_EQ(Parameter(token.bytes, "code_verifier"), verifier);
    EXPECT_EQ(Parameter(token.bytes, "grant_type"), "authorization_code");
    EXPECT_EQ(token.bytes.find("client_secret"), std::string::npos);
    EXPECT_EQ(task->Status(), SignInTask::State::Pending) << "signed in before the token came";

    // A new sign-in has new values throughout.
    Begin();
    EXPECT_NE(Last(PageCall::Kind::kChallenge).path, verifier);
    EXPECT_NE(Parameter(Last(PageCall::Kind::kOpen).path, "state"), state);
}

TEST_F(WebSignInTest, ASignInEndsOnceWhenItsPageIsBlockedClosedOrReplaced) {
    struct Case {
        const char* what;
        void (*end)(WebSignIn&);
        SignInTask::State state;
    };
    const Case cases[] = {
        {"the pop-up was closed", [](WebSignIn& s) { s.Redirected(std::nullopt); },
         SignInTask::State::Canceled},
        {"the reader declined",
         [](WebSignIn& s) {
             const std::string address = Last(PageCall::Kind::kOpen).path;
             s.Redirected("state=" + Parameter(address.substr(address.find('?') + 1), "state") +
                          "&error=access_denied");
         },
         SignInTask::State::Canceled},
        {"an answer under another state", [](WebSignIn& s) { s.Redirected("state=x&code=c"); },
         SignInTask::State::Faulted},
        {"a new sign-in began", [](WebSignIn& s) { s.SignIn(); }, SignInTask::State::Canceled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ResetPage();
        const auto task = Begin();
        c.end(signIn);
        EXPECT_EQ(task->Status(), c.state);
        // What comes after for that sign-in changes nothing and sends nothing.
        const std::size_t tokens = Count(PageCall::Kind::kToken);
        signIn.TokenAnswered(200, "{}");
        EXPECT_EQ(task->Status(), c.state);
        EXPECT_EQ(Count(PageCall::Kind::kToken), tokens);
    }

    test::ResetPage();
    test::OpenPopUps(false);
    const auto blocked = Begin();
    EXPECT_TRUE(blocked->IsFaulted());
    EXPECT_EQ(blocked->FaultKind(), SignInTask::Fault::NoBrowser);
    signIn.Redirected("state=x&code=c");
    EXPECT_EQ(Count(PageCall::Kind::kToken), 0u);
}

}  // namespace
}  // namespace arbook
