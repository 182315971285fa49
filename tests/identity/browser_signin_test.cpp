// The sign-in panel over the whole browser sign-in: a provider and a picture host on 127.0.0.1,
// a test browser that follows the provider's redirect to the app's listener, and the app's own
// HTTP client for the picture.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "backends/native-signin/OAuthClient.h"
#include "core/Widgets.h"
#include "tests/backends/PictureServer.h"
#include "tests/backends/RunFrames.h"
#include "tests/engine/signin/AuthorizationServer.h"
#include "tests/identity/SignInPanelScene.h"
#include "tests/support/Pictures.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

using nlohmann::json;
using test::AuthorizationServer;
using test::TestBrowser;

// Members are built in the order they are declared and destroyed in reverse. app comes last
// because its constructor takes the provider's settings, the browser and the bundle's path, so all
// of those must exist first.
class BrowserSignIn : public ::testing::Test {
  protected:
    explicit BrowserSignIn(TestBrowser::Mode mode = TestBrowser::Mode::Visit)
        : browser(mode),
          bundle(test::SignInPanelBundle(test::SignInPanelComponent(test::kClientId))),
          app(bundle.Path(),
              test::TestAppOptions{
                  {},
                  nullptr,
                  true,
                  OAuthClients(provider.Settings(), browser.AsBrowser(), test::FixedClock())}) {
        pictures.Serve("/asha.png", test::EncodePng(10, 7));
        pictures.Serve("/ravi.png", "gone", "text/plain", 404);
        app.Frames();
    }

    // The provider signs in `name`, whose picture is at `path` of the picture host.
    void Account(const std::string& name, const std::string& path) {
        // The answer is made when the token request arrives, after Account has returned, so name
        // and path are captured by value. The nonce of the authorization request goes back into
        // the claims.
        provider.SetAnswer(
            [this, name, path](const httplib::Params& authorization, const httplib::Request&) {
                json claims = test::GoodClaims(test::Param(authorization, "nonce"));
                claims["name"] = name;
                claims["picture"] = pictures.Url(path);
                return test::TokenReply{200, test::TokenBody(claims)};
            });
    }
    // Presses sign-in and runs frames until `expected` is in the transcript and no request is
    // in flight.
    void PressAndWait(const std::string& expected) {
        // The whole transcript is searched, so expected must be text that is not there yet, or the
        // wait can end before this sign-in has got anywhere. Waiting for idle HTTP as well lets a
        // picture download end, and the extra frame gives the panel time to act on it. A wait that
        // fails ends this helper only; the test goes on to its own checks.
        app.Call("Panel", "OnSignIn");
        ASSERT_GT(test::RunFramesUntil([&] { app.Frames(); },
                                       [&] {
                                           return app.Lines().find(expected) != std::string::npos &&
                                                  app.http.InFlight() == 0;
                                       }),
                  0)
            << app.Lines();
        app.Frames();
    }

    // Servers first: they outlive the app, whose client and listener go first.
    AuthorizationServer provider;
    test::PictureServer pictures;
    TestBrowser browser;
    test::TestBundle bundle;
    test::TestApp app;
};

TEST_F(BrowserSignIn, SuccessShowsTheAccountAndItsPictureAndAFailedPictureKeepsTheOldOne) {
    Account("Asha Rao", "/asha.png");
    // The sign-in itself ends earlier; the transcript line about the picture's URL marks the end
    // of the download that follows it.
    PressAndWait("http done " + pictures.Url("/asha.png"));
    EXPECT_TRUE(test::SignedInFace(app));
    EXPECT_EQ(test::LabelText(app, "Canvas/SignedIn/Name"), "Asha Rao");
    EXPECT_EQ(test::LabelText(app, "Canvas/SignedIn/Email"), "asha@example.com");
    ASSERT_TRUE(test::ProfilePicture(app));
    EXPECT_EQ(test::ProfilePicture(app)->Pixels().rgba, test::Gradient(10, 7));
    EXPECT_NE(app.Lines().find("log info Sign-in successful. Welcome: Asha Rao\n"),
              std::string::npos);

    app.Call("Panel", "OnSignOut");
    Account("Ravi Kumar", "/ravi.png");
    PressAndWait("Failed to load profile picture: ");
    EXPECT_TRUE(test::SignedInFace(app));
    EXPECT_EQ(test::LabelText(app, "Canvas/SignedIn/Name"), "Ravi Kumar");
    EXPECT_NE(app.Lines().find(
                  "log error Failed to load profile picture: the server answered HTTP 404\n"),
              std::string::npos);
    ASSERT_TRUE(test::ProfilePicture(app));
    // Width 10 is the first account's picture: signing out and the failed download both left it in
    // place.
    EXPECT_EQ(test::ProfilePicture(app)->Pixels().width, 10);

    // Nothing secret reaches the log or the transcript.
    for (const char* secret : {test::kCode, test::kAccessToken})
        EXPECT_EQ(app.Lines().find(secret), std::string::npos) << secret;
}

// Token answers the provider may give, for the nonce the authorization endpoint was sent.
AuthorizationServer::Answerer Answer(int status, std::function<json(json)> claims) {
    // Starts from good claims with the nonce that was sent and lets the claims function change
    // them, so that a case fails only for what it altered. Both captures are copies, since the
    // answer is called long after this function has returned.
    return [status, claims](const httplib::Params& authorization, const httplib::Request&) {
        return test::TokenReply{
            status, test::TokenBody(claims(test::GoodClaims(test::Param(authorization, "nonce"))))};
    };
}

TEST_F(BrowserSignIn, EveryWayASignInGoesWrongIsOneErrorLineAndTheFacesStay) {
    using Redirect = AuthorizationServer::Redirect;
    const auto unchanged = [](json claims) { return claims; };
    // The denied case comes with a good token answer, so the redirect alone must account for its
    // line; the other cases get a normal code and fail at the token step.
    const struct {
        const char* what;
        Redirect redirect;
        AuthorizationServer::Answerer answer;
        const char* line;
    } cases[] = {
        {"denied", Redirect::Denied, Answer(200, unchanged),
         "log error Sign-in task was canceled.\n"},
        {"token endpoint error", Redirect::Code,
         [](const httplib::Params&, const httplib::Request&) {
             return test::TokenReply{500, R"({"error":"server_error"})"};
         },
         "log error Sign-in task encountered an error: the token endpoint refused the code: "
         "server_error\n"},
        {"another audience", Redirect::Code,
         Answer(200,
                [](json claims) {
                    claims["aud"] = "someone-else";
                    claims["azp"] = "someone-else";
                    return claims;
                }),
         "log error Sign-in task encountered an error: the ID token is meant for another client "
         "(aud)\n"},
    };
    for (const auto& each : cases) {
        provider.SetRedirect(each.redirect);
        provider.SetAnswer(each.answer);
        // Cleared before each press, so the awaited line and the search for Welcome concern this
        // case alone.
        app.out.str("");
        PressAndWait(each.line);
        EXPECT_FALSE(test::SignedInFace(app)) << each.what;
        EXPECT_EQ(app.Lines().find("Welcome"), std::string::npos) << each.what;
    }
}

class BrowserThatFails : public BrowserSignIn,
                         public ::testing::WithParamInterface<TestBrowser::Mode> {
  protected:
    // GetParam already works in a fixture's constructor, so the mode reaches the browser before
    // app is built with it.
    BrowserThatFails() : BrowserSignIn(GetParam()) {}
};

TEST_P(BrowserThatFails, IsSaidOnTheSignedOutFaceAndTheNextPressStartsAfresh) {
    const std::string line =
        "log error Sign-in task encountered an error: the browser could not be opened at the "
        "sign-in page\n";
    // Only the second round can show that a press hides the line: the first left it on the face,
    // and the check comes before any frame has run.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        app.out.str("");
        app.Call("Panel", "OnSignIn");
        EXPECT_EQ(test::MessageSaid(app), "") << "every press hides the line first";
        app.Frames(2);
        if (GetParam() == TestBrowser::Mode::FailsLater) {
            // Opened: nothing to say until the browser fails.
            EXPECT_EQ(app.Lines().find("log error"), std::string::npos) << app.Lines();
            EXPECT_EQ(test::MessageSaid(app), "");
            // FailsLater counts as a successful opening at first; the failure is triggered here
            // and takes one frame to reach the panel.
            browser.FailOpenings();
            app.Frames();
        }
        EXPECT_NE(app.Lines().find(line), std::string::npos) << app.Lines();
        EXPECT_EQ(test::MessageSaid(app), test::kCannotOpen);
        EXPECT_TRUE(test::SignedOutFace(app));
    }
    // The failed sign-in ended: the second press began one of its own, at an address of its own,
    // and the first one's listener is gone.
    const std::vector<std::string> addresses = browser.Addresses();
    ASSERT_EQ(addresses.size(), 2u);
    EXPECT_NE(addresses[0], addresses[1]);
    // The sign-in page's address carries the listener's own in redirect_uri. Status 0 is no HTTP
    // status: nobody answered there.
    const std::string firstListener = test::Param(test::QueryOf(addresses[0]), "redirect_uri");
    EXPECT_EQ(test::Fetch(firstListener).status, 0) << firstListener;
    EXPECT_TRUE(provider.Authorizations().empty()) << "no browser reached the provider";
}

// The name function gives the tests readable endings instead of 0 and 1. The names must be unique,
// so a third mode would need one of its own in this expression.
INSTANTIATE_TEST_SUITE_P(Browser, BrowserThatFails,
                         ::testing::Values(TestBrowser::Mode::CannotStart,
                                           TestBrowser::Mode::FailsLater),
                         [](const ::testing::TestParamInfo<TestBrowser::Mode>& param) {
                             return param.param == TestBrowser::Mode::CannotStart ? "CannotStart"
                                                                                  : "FailsLater";
                         });

TEST_F(BrowserSignIn, TwoPressesAttachTwoContinuations) {
    Account("Asha Rao", "/asha.png");
    provider.Hold();
    app.Call("Panel", "OnSignIn");
    // Hold came before the first press, so once the token request has arrived the sign-in is still
    // pending at the second press; otherwise a quick answer could finish it in between.
    ASSERT_TRUE(provider.AwaitTokenRequest());
    // The second press finds the sign-in pending: the same task, a continuation of its own.
    app.Call("Panel", "OnSignIn");
    provider.Release();
    const std::string welcome = "log info Sign-in successful. Welcome: Asha Rao\n";
    ASSERT_GT(test::RunFramesUntil([&] { app.Frames(); },
                                   [&] {
                                       // One copy serves both searches, as the found position is
                                       // only good for the same text. The second search starts one
                                       // character on and so needs a second welcome line, one per
                                       // press.
                                       const std::string lines = app.Lines();
                                       const auto first = lines.find(welcome);
                                       return first != std::string::npos &&
                                              lines.find(welcome, first + 1) != std::string::npos;
                                   }),
              0)
        << app.Lines();
}

}  // namespace
}  // namespace arbook
