// The sign-in panel with the scripted client of headless runs and real picture downloads from a
// server on 127.0.0.1: what each outcome shows and logs, and the configuration it hands over.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Widgets.h"
#include "engine/signin/ScriptedSignIn.h"
#include "tests/backends/PictureServer.h"
#include "tests/backends/RunFrames.h"
#include "tests/identity/SignInPanelScene.h"
#include "tests/support/Pictures.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

// The scripted client leaves a sign-in pending until a test takes and finishes it, so each test
// decides when and how it ends. Without options the fixture uses TestApp's defaults; the derived
// fixture below passes its own.
class SignInPanel : public ::testing::Test {
  protected:
    explicit SignInPanel(test::TestAppOptions options = {})
        : bundle(test::SignInPanelBundle()), app(bundle.Path(), std::move(options)) {
        app.Frames();
    }

    void Press() {
        app.Call("Panel", "OnSignIn");
        app.Frames();
    }
    // Completes the oldest pending sign-in; its continuation runs in the next frame.
    void Finish(void (*complete)(SignInTask&)) {
        // The cast to a reference throws std::bad_cast if the app was built with another kind of
        // client, so a wrong setup fails here.
        auto& client = dynamic_cast<ScriptedSignIn&>(app.signin.DefaultInstance());
        const auto task = client.TakePending();
        ASSERT_NE(task, nullptr);
        complete(*task);
        app.Frames();
    }

    test::TestBundle bundle;
    test::TestApp app;
};

TEST_F(SignInPanel, FailuresAreLoggedAndLeaveTheSignedOutFace) {
    const struct {
        const char* what;
        void (*complete)(SignInTask&);
        const char* line;
        const char* said;  // on the signed-out face
    } cases[] = {
        {"cancelled", [](SignInTask& t) { t.Cancel(); }, "log error Sign-in task was canceled.\n",
         ""},
        {"failed", [](SignInTask& t) { t.Fail("network unreachable"); },
         "log error Sign-in task encountered an error: network unreachable\n", ""},
        {"failed without a text", [](SignInTask& t) { t.Fail(""); },
         "log error Sign-in task encountered an error: \n", ""},
        // The one failure a person can mend is also said; the next press hides it again.
        {"no browser",
         [](SignInTask& t) { t.Fail("no browser here", SignInTask::Fault::NoBrowser); },
         "log error Sign-in task encountered an error: no browser here\n", test::kCannotOpen},
        {"cancelled after no browser", [](SignInTask& t) { t.Cancel(); },
         "log error Sign-in task was canceled.\n", ""},
    };
    // All cases run on one panel, and their order matters: the last one starts with the message of
    // the no-browser case still showing, so its empty MessageSaid after Press proves that the
    // press hid it.
    for (const auto& each : cases) {
        Press();
        EXPECT_NE(app.Lines().find("signin request"), std::string::npos);
        EXPECT_TRUE(test::SignedOutFace(app)) << each.what;
        EXPECT_EQ(test::MessageSaid(app), "") << each.what;
        app.out.str("");
        Finish(each.complete);
        // The text up to the first space, which precedes the log entry, is cut off. The rest must
        // equal the line to its end, so anything logged besides it fails the case.
        EXPECT_EQ(app.Lines().substr(app.Lines().find(' ') + 1), each.line) << each.what;
        EXPECT_TRUE(test::SignedOutFace(app)) << each.what;
        EXPECT_EQ(test::MessageSaid(app), each.said) << each.what;
    }
}

TEST(SignInPanelMessage, TheBundledPanelsSayItInBothLanguages) {
    struct Case {
        const char* scene;
        const char* before;  // a click that leads to the panel
        std::string at;
    };
    const Case cases[] = {
        {"Onboarding", "Canvas/ConsentPanel/ExploreButton", "Canvas/LoginPanel/SignIn"},
        {"GoogleLogin", nullptr, "Canvas/SignIn"},
        {"AnaGoogleLoginTest", nullptr, "Canvas/SignIn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        test::TestApp app(ARBOOK_CONTENT_DIR);
        app.engine->Scenes().LoadScene(FromUtf8(c.scene));
        app.Frames(2);
        if (c.before != nullptr) {
            app.Find(c.before)->GetComponent<Button>()->Click();
            app.Frames();
        }
        const std::string line = c.at + "/SignedOut/CannotOpen";
        // Hidden first, so that being shown later can only be the work of the failure.
        ASSERT_FALSE(app.Shown(line));
        // Clicks the scene's real button rather than calling OnSignIn, so the button's wiring in
        // the bundled content is tested too.
        app.Find(c.at + "/SignedOut/SignInButton")->GetComponent<Button>()->Click();
        auto& client = dynamic_cast<ScriptedSignIn&>(app.signin.DefaultInstance());
        client.TakePending()->Fail("no browser here", SignInTask::Fault::NoBrowser);
        app.Frames();
        ASSERT_TRUE(app.Shown(line));
        EXPECT_EQ(test::LabelText(app, line),
                  "The web browser could not be opened.\nवेब ब्राउज़र नहीं खुल सका।");
    }
}

TEST(SignInPanelMessage, TheSceneSaysItInItsOwnWordsAndASuccessHidesIt) {
    nlohmann::json component = test::SignInPanelComponent();
    // Overrides the panel's English default, the kCannotOpen text that the other tests see.
    component["cannotOpenMessage"] = "वेब ब्राउज़र नहीं खुल सका।";
    const test::TestBundle bundle = test::SignInPanelBundle(component);
    test::TestApp app(bundle.Path());
    app.Frames();
    auto& client = dynamic_cast<ScriptedSignIn&>(app.signin.DefaultInstance());
    // Two presses: the first fails for want of a browser, the second, still pending, succeeds.
    app.Call("Panel", "OnSignIn");
    // Both presses come before any result, so two tasks are queued; TakePending hands out the
    // older one first.
    app.Call("Panel", "OnSignIn");
    client.TakePending()->Fail("no browser here", SignInTask::Fault::NoBrowser);
    app.Frames();
    EXPECT_EQ(test::MessageSaid(app), "वेब ब्राउज़र नहीं खुल सका।");
    client.TakePending()->Complete({u"Asha Rao", u"asha@example.com", ""});
    app.Frames();
    EXPECT_TRUE(test::SignedInFace(app));
    // By now the face around the line is hidden too. The check after the sign-out below is the
    // stricter one: there the face is back and only the line may be missing.
    EXPECT_FALSE(app.Shown("Canvas/SignedOut/Message"));
    // Signed out again, the face shows without the old line.
    app.Call("Panel", "OnSignOut");
    EXPECT_TRUE(test::SignedOutFace(app));
    EXPECT_EQ(test::MessageSaid(app), "");
}

TEST_F(SignInPanel, ConfigurationIsBuiltAtCreationAndHandedOverOnEveryPress) {
    // Before any press the client has no configuration of the panel's.
    EXPECT_EQ(app.signin.Configuration(), nullptr);
    Press();
    SignInConfiguration* current = app.signin.Configuration();
    ASSERT_NE(current, nullptr);
    // The bundle sets no webClientId here, so the ID comes from the app's configuration.
    EXPECT_EQ(current->webClientId, app.config.Get("oauth-web-client-id"));
    EXPECT_TRUE(current->requestIdToken);
    EXPECT_TRUE(current->requestEmail);
    EXPECT_FALSE(current->useGameSignIn);
    // The current configuration is the panel's own: a second press hands over the same one.
    current->useGameSignIn = true;
    Press();
    EXPECT_EQ(app.signin.Configuration(), current);
    // The press set the flag back on the same object, so a change made from outside does not
    // outlast the next press.
    EXPECT_FALSE(current->useGameSignIn);

    // A panel created anew builds a configuration of its own.
    app.engine->Scenes().LoadScene(u"Elsewhere");
    app.Frames();
    app.engine->Scenes().LoadScene(u"SignIn");
    app.Frames(2);
    Press();
    // current is only compared as an address; its panel is gone, so it is not read any more.
    EXPECT_NE(app.signin.Configuration(), current);
}

TEST(SignInPanelClientId, TheSceneMaySetTheClientId) {
    const test::TestBundle bundle =
        test::SignInPanelBundle(test::SignInPanelComponent("1234-abc.apps.googleusercontent.com"));
    test::TestApp app(bundle.Path());
    app.Frames();
    app.Call("Panel", "OnSignIn");
    // The scene's value wins over the app's oauth-web-client-id setting, which the panel otherwise
    // uses.
    EXPECT_EQ(app.signin.Configuration()->webClientId, "1234-abc.apps.googleusercontent.com");
}

TEST_F(SignInPanel, APanelGoneBeforeTheResultNeverSeesIt) {
    Press();
    app.engine->Scenes().LoadScene(u"Elsewhere");
    app.Frames();
    app.out.str("");
    // The task outlives the panel in the client's queue, so it can still be completed. The empty
    // transcript shows that no welcome was logged and no picture request noted.
    Finish([](SignInTask& t) { t.Complete({u"Asha", u"asha@example.com", "x"}); });
    EXPECT_EQ(app.Lines(), "");
}

// pictures belongs to the derived class and so is destroyed before app. SignInAs waits until no
// request is in flight, which keeps a download from running on when the server goes.
class SignInPanelWithPictures : public SignInPanel {
  protected:
    SignInPanelWithPictures() : SignInPanel({{}, nullptr, true, {}}) {}

    // Signs in as `name`, whose picture is at `path`, and waits for the download to end.
    void SignInAs(const char* name, const char* email, const std::string& path) {
        Press();
        auto& client = dynamic_cast<ScriptedSignIn&>(app.signin.DefaultInstance());
        // Completing the task shows nothing by itself; its continuation runs in the first frame of
        // the wait below and starts the download there.
        client.TakePending()->Complete({FromUtf8(name), FromUtf8(email), pictures.Url(path)});
        ASSERT_GT(
            test::RunFramesUntil([&] { app.Frames(); }, [&] { return app.http.InFlight() == 0; }),
            0);
        // One more frame lets the panel act on the finished download.
        app.Frames();
    }

    test::PictureServer pictures;
};

TEST_F(SignInPanelWithPictures, SuccessShowsTheAccountAndItsPicture) {
    pictures.Serve("/asha.png", test::EncodePng(12, 9));
    SignInAs("Asha Rao", "asha@example.com", "/asha.png");
    EXPECT_TRUE(test::SignedInFace(app));
    EXPECT_EQ(test::LabelText(app, "Canvas/SignedIn/Name"), "Asha Rao");
    EXPECT_EQ(test::LabelText(app, "Canvas/SignedIn/Email"), "asha@example.com");
    // The welcome names the account and never its address.
    EXPECT_NE(app.Lines().find("log info Sign-in successful. Welcome: Asha Rao\n"),
              std::string::npos);
    EXPECT_EQ(app.Lines().find("asha@example.com"), std::string::npos);
    ASSERT_TRUE(test::ProfilePicture(app));
    // The sprite covers the whole 12 x 9 download, with no cropping or scaling.
    EXPECT_EQ(test::ProfilePicture(app)->Rect(), (PixelRect{0, 0, 12, 9}));
    EXPECT_EQ(test::ProfilePicture(app)->Pivot(), (Vec2{0, 0}));
    EXPECT_EQ(test::ProfilePicture(app)->Pixels().rgba, test::Gradient(12, 9));
}

TEST_F(SignInPanelWithPictures, AFailedDownloadKeepsThePreviousPicture) {
    pictures.Serve("/asha.png", test::EncodePng(12, 9));
    pictures.Serve("/ravi.png", "gone", "text/plain", 404);
    SignInAs("Asha Rao", "asha@example.com", "/asha.png");
    app.Call("Panel", "OnSignOut");
    EXPECT_TRUE(test::SignedOutFace(app));
    // Signing out clears the labels at once, without a frame, but leaves the picture, as the end
    // of this test needs.
    EXPECT_EQ(test::LabelText(app, "Canvas/SignedIn/Name"), "");
    EXPECT_EQ(test::LabelText(app, "Canvas/SignedIn/Email"), "");
    EXPECT_NE(app.Lines().find("signin signout"), std::string::npos);

    app.out.str("");
    SignInAs("Ravi Kumar", "ravi@example.com", "/ravi.png");
    EXPECT_TRUE(test::SignedInFace(app));
    EXPECT_EQ(test::LabelText(app, "Canvas/SignedIn/Name"), "Ravi Kumar");
    EXPECT_EQ(test::LabelText(app, "Canvas/SignedIn/Email"), "ravi@example.com");
    EXPECT_NE(app.Lines().find("log error Failed to load profile picture: the server answered "
                               "HTTP 404\n"),
              std::string::npos)
        << app.Lines();
    ASSERT_TRUE(test::ProfilePicture(app));
    EXPECT_EQ(test::ProfilePicture(app)->Rect(), (PixelRect{0, 0, 12, 9}));
}

TEST_F(SignInPanel, EveryPressAttachesAContinuationOfItsOwn) {
    Press();
    Press();
    auto& client = dynamic_cast<ScriptedSignIn&>(app.signin.DefaultInstance());
    // Unlike a sign-in over the browser, where a second press joins the pending task, this client
    // queues one task per press, oldest first.
    const auto first = client.TakePending();
    const auto second = client.TakePending();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // Both tasks finish before the frame, so both continuations run in it. The cancelled one was
    // finished second and must only log: the signed-in face stays.
    first->Complete({u"Asha", u"asha@example.com", ""});
    second->Cancel();
    app.Frames();
    EXPECT_NE(app.Lines().find("log info Sign-in successful. Welcome: Asha\n"), std::string::npos);
    EXPECT_NE(app.Lines().find("log error Sign-in task was canceled.\n"), std::string::npos);
    EXPECT_TRUE(test::SignedInFace(app));
}

}  // namespace
}  // namespace arbook
