// The music keeper and the scene watcher across loads; quitting; opening the external link.

#include <gtest/gtest.h>

#include <fstream>

#include "backends/posix/SystemOpener.h"
#include "core/Audio.h"
#include "core/Widgets.h"
#include "shell/URLOpener.h"
#include "tests/backends/RunFrames.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TestApp.h"
#include "tests/support/Wav.h"

namespace arbook {
namespace {

using nlohmann::json;

// Builds small scene bundles in memory, runs the application on them frame by frame, and checks
// the result in the object tree, the engine state and the transcript text. The builders for
// keepers, watchers and links make the JSON that the tests turn into bundles, and each test then
// starts its own app on such a bundle, or on the bundled content. Scene loads take effect only
// when frames run, so each load is followed by `Frames()` before anything is checked. The link
// tests swap in small shell scripts as the opener program and run frames until the child process
// has been collected.
json Keeper() {
    return {{"name", "Music"},
            {"components",
             {{{"type", "BGmusic"}},
              {{"type", "AudioSource"},
               {"clip", "audio/music.wav"},
               {"loop", true},
               {"playOnAwake", true}}}}};
}
json Watcher() {
    // The brace depth matters here: the innermost pair is a key and its value, the next makes an
    // object of it, and the outer one a list holding that object. With one pair fewer,
    // "components" would be an object instead of a list.
    return {{"name", "Watcher"}, {"components", {{{"type", "SwapScenes"}}}}};
}

// Home carries the keeper; every other scene a watcher, some a second keeper.
test::TestBundle MusicBundle() {
    test::TestBundle bundle;
    // The path must match the "clip" that `Keeper()` names, or the source would have nothing to
    // play.
    test::WriteSilentWav(bundle.Path() / "audio/music.wav", 1.0);
    // The order of these calls gives the build indices, Home being 0 and DinoARSceneEnglish 7. The
    // scene watcher test walks this order and expects index 8 to be missing, so adding or moving a
    // scene here changes what it must expect.
    bundle.Scene("Home", json::array({Keeper(), Watcher()}))
        .Scene("ARSceneEnglish", json::array({Watcher()}))
        .Scene("AnaARSceneEnglish", json::array({Watcher()}))
        .Scene("Again", json::array({Keeper(), Watcher()}))
        .Scene("DinoARSceneHindi", json::array({Watcher()}))
        .Scene("AnaARSceneHindi", json::array({Watcher()}))
        .Scene("ARSceneHindi", json::array({Watcher()}))
        .Scene("DinoARSceneEnglish", json::array({Watcher()}));
    return bundle;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(MusicKeeper, PlaysOnAcrossLoadsUntilAnAnaArSceneAndComesBackWithTheNextKeeper) {
    const auto bundle = MusicBundle();
    test::TestApp app(bundle.Path());
    app.Frames();
    // Follows the first keeper's object itself, not the name "Music": it turns false when that
    // object is destroyed, even if a later scene brings another of the same name.
    Ref<Object> music = app.Find("Music");
    ASSERT_TRUE(music);

    const struct {
        const char* scene;
        bool musicLives;
    } steps[] = {{"ARSceneEnglish", true},     {"Again", true}, {"DinoARSceneHindi", true},
                 {"AnaARSceneEnglish", false}, {"Again", true}, {"AnaARSceneHindi", false}};
    // The steps build on each other in one running app. "Again" comes twice: first while the old
    // keeper lives, so its own keeper must not start a second playback, then after the music has
    // ended, when its keeper must take over.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.scene);
        app.engine->Scenes().LoadScene(FromUtf8(step.scene));
        app.Frames(2);  // the load, then the watcher's first frame there
        EXPECT_EQ(app.Find("Music") != nullptr, step.musicLives);
        if (step.musicLives) {
            EXPECT_TRUE(app.Find("Music")->GetComponent<AudioSource>()->IsPlaying());
        }
    }
    // The first keeper played once and on, until the watcher of AnaARSceneEnglish ended it; the
    // keeper of "Again" then became the keeper, and was ended in AnaARSceneHindi.
    EXPECT_FALSE(music);
    // Two plays stand for Home and the second visit to "Again"; a third would mean that the
    // duplicate keeper of the first visit had played as well.
    EXPECT_EQ(Count(app.Lines(), "audio play Music audio/music.wav"), 2u) << app.Lines();
    EXPECT_EQ(Count(app.Lines(), "audio stop Music"), 2u) << app.Lines();
}

TEST(SceneWatcher, OneSpacePressLoadsTheNextSceneAndTheLastStays) {
    const auto bundle = MusicBundle();
    test::TestApp app(bundle.Path());
    app.Frames();
    // Home is index 0, so seven presses lead through 1 to 7. Three frames run after each press,
    // more than the load needs, so a press that still counted in a later frame would overshoot the
    // expected index.
    for (int expected = 1; expected < 8; ++expected) {
        app.engine->PressKey(Key::Space);
        app.Frames(3);
        EXPECT_EQ(app.engine->Scenes().ActiveSceneIndex(), expected);
    }
    // At index 7 one more press asks for index 8, which does not exist: the request is logged as
    // an error and the active scene stays.
    app.engine->PressKey(Key::Space);
    app.Frames();
    EXPECT_EQ(app.ActiveScene(), "DinoARSceneEnglish");
    EXPECT_NE(app.Lines().find("log error scene load: no scene at build index 8"),
              std::string::npos);
}

TEST(ExitAndLink, ConfirmingQuitsAndCancellingHides) {
    test::TestBundle bundle;
    bundle.Scene("Home",
                 json::array({{{"name", "QuitButton"}, {"components", {{{"type", "Button"}}}}},
                              {{"name", "Panel"}, {"active", false}},
                              {{"name", "Quit"},
                               {"components",
                                {{{"type", "ConfirmQuit"},
                                  {"quitButton", "QuitButton"},
                                  {"confirmationPanel", "Panel"}}}}},
                              {{"name", "Overlay"},
                               {"components", {{{"type", "SceneExit"}}}},
                               {"children", {{{"name", "Inside"}}}}}}));
    test::TestApp app(bundle.Path());
    app.Frames();
    app.Find("QuitButton")->GetComponent<Button>()->Click();
    EXPECT_TRUE(app.Shown("Panel"));
    app.Call("Quit", "OnCancelQuit");
    EXPECT_FALSE(app.Shown("Panel"));
    // Opened a second time to show that cancelling leaves the button working, and that showing the
    // panel does not by itself request a quit.
    app.Find("QuitButton")->GetComponent<Button>()->Click();
    EXPECT_TRUE(app.Shown("Panel"));
    EXPECT_FALSE(app.engine->QuitRequested());

    // Leaving the overlay takes its child away at once, without a frame, and is no scene load:
    // Home stays active and the quit dialog can still be used.
    app.Call("Overlay", "ExitScene");
    EXPECT_EQ(app.Find("Overlay/Inside"), nullptr);
    EXPECT_EQ(app.ActiveScene(), "Home");

    app.Call("Quit", "OnConfirmQuit");
    // The request can be read straight after the call; no frame has to run first.
    EXPECT_TRUE(app.engine->QuitRequested());
    EXPECT_NE(app.Lines().find(" quit\n"), std::string::npos);
}

TEST(ExitAndLink, OpenUrlAddsTheSchemeOnceWhereItIsMissing) {
    const struct {
        const char* target;
        const char* opened;
    } cases[] = {
        {"example.org/books", "https://example.org/books"},
        {"https://example.org", "https://example.org"},
        {"http://example.org", "http://example.org"},
        {"HTTPS://example.org", "https://HTTPS://example.org"},
        {"ftp://example.org", "https://ftp://example.org"},
        {"", "https://"},
    };
    // Only a lower-case http or https scheme counts as present. Upper-case HTTPS and ftp therefore
    // get the prefix too, and an empty target becomes the bare prefix.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        test::TestBundle bundle;
        bundle.Scene("Start", json::array())
            .Scene("Home", json::array({{{"name", "Link"},
                                         {"components",
                                          {{{"type", "URLOpener"}, {"targetURL", c.target}}}}}}));
        // A target given empty stays empty, whatever link is configured.
        test::TestApp app(bundle.Path());
        app.engine->Scenes().LoadScene(u"Home");
        app.Frames();
        app.Call("Link", "OpenURL");
        app.Call("Link", "OpenURL");  // the second call finds the scheme already there
        // The line break at the end makes the match exact: a longer address that merely starts
        // with the expected one is not counted. Both calls must give the same line, so a scheme
        // added twice would leave the count at 1.
        const std::string line = std::string("open-url ") + c.opened + "\n";
        EXPECT_EQ(Count(app.Lines(), line), 2u) << app.Lines();
    }
}

TEST(ExitAndLink, ATargetLeftOutIsTheConfiguredLink) {
    test::TestBundle bundle;
    // The "targetURL" key is absent here, which differs from an empty value: only the absent key
    // falls back to the configured link.
    bundle.Scene("Home",
                 json::array({{{"name", "Link"}, {"components", {{{"type", "URLOpener"}}}}}}));
    test::TestApp app(bundle.Path());
    app.Call("Link", "OpenURL");
    EXPECT_NE(app.Lines().find("open-url https://arbook.invalid/\n"), std::string::npos);
}

// A link whose line "Canvas/Message" says when the browser could not be opened; the scene may
// give that line's text (`message`), else the link's default is said.
test::TestBundle LinkWithMessage(const char* message) {
    json link = {{"type", "URLOpener"},
                 {"targetURL", "https://example.org/books"},
                 {"messageTxt", "Canvas/Message"}};
    // For a null `message` the key is left out altogether, which is what selects the default text.
    if (message != nullptr) link["cannotOpenMessage"] = message;
    test::TestBundle bundle;
    // The line starts hidden and with the text "?", so when a test later finds it shown with other
    // words, both must come from the failed opening.
    bundle.Scene("Home", json::array({{{"name", "Canvas"},
                                       {"children",
                                        {{{"name", "Message"},
                                          {"active", false},
                                          {"components", {{{"type", "Label"}, {"text", "?"}}}}}}}},
                                      {{"name", "Link"}, {"components", {link}}}}));
    return bundle;
}

// An opener program that ends at once with `status`.
std::string OpenerEnding(const test::TempFolder& folder, int status) {
    // The status is part of the file name, so programs with different endings can share one
    // folder: 0 gives "opener-0" and 4 gives "opener-4".
    const auto program = folder.Path() / ("opener-" + std::to_string(status));
    test::WriteFile(program, "#!/bin/sh\nexit " + std::to_string(status) + "\n");
    // The script needs the execute permission. Without it the opener could not start at all, and a
    // case meant to end with a status would test the failure to start instead.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program.string();
}

TEST(ExitAndLink, ABrowserThatCannotBeOpenedIsSaidOnTheScreenUntilTheNextPress) {
    test::TempFolder folder;
    const std::string fine = OpenerEnding(folder, 0);
    const std::string failing = OpenerEnding(folder, 4);
    const std::string missing = (folder.Path() / "no-such-opener").string();
    const char* const hindi = "वेब ब्राउज़र नहीं खुल सका।";
    struct Case {
        const char* name;
        std::string opener;  // empty: only reported, as a headless run does
        const char* message;
        bool atOnce;  // said before any frame: the opener could not start
        bool said;
        const char* text;
    };
    // The failures arrive at different times. A missing program is known inside the call itself,
    // while a bad exit status is known only once the child has ended and a later frame collects
    // it.
    const Case cases[] = {
        {"only reported", "", nullptr, false, false, ""},
        {"the opener ends well", fine, nullptr, false, false, ""},
        {"the opener fails", failing, nullptr, false, true, "The web browser could not be opened."},
        {"the opener cannot start", missing, nullptr, true, true,
         "The web browser could not be opened."},
        {"in the scene's words", failing, hindi, false, true, hindi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TestBundle bundle = LinkWithMessage(c.message);
        test::TestAppOptions options;
        options.opener = c.opener;
        test::TestApp app(bundle.Path(), std::move(options));
        app.Frames();
        const auto said = [&app] { return app.Shown("Canvas/Message"); };
        // Twice: every press hides the line, and a failure says it again.
        for (int press = 0; press < 2; ++press) {
            app.Call("Link", "OpenURL");
            // On the second press the line is still showing from the first failure. With an opener
            // that exits with 4 it must be hidden right after the call; with a missing program it
            // is hidden and shown again within the same call.
            EXPECT_EQ(said(), c.atOnce);
            if (c.said) {
                // The child ends in its own time, so frames run until the line appears rather than
                // for a fixed number.
                ASSERT_GT(test::RunFramesUntil([&app] { app.Frames(); }, said), 0);
                EXPECT_EQ(ToUtf8(app.Find("Canvas/Message")->GetComponent<Label>()->GetText()),
                          c.text);
            } else {
                // The opener ends and is collected: still nothing to say.
                if (auto* system = dynamic_cast<SystemOpener*>(&app.urls)) {
                    ASSERT_GT(test::RunFramesUntil([&app] { app.Frames(); },
                                                   [system] { return system->Running() == 0; }),
                              0);
                }
                app.Frames(2);
                EXPECT_FALSE(said());
            }
        }
    }
}

TEST(ExitAndLink, TheBundledWebsiteButtonSaysItInBothLanguages) {
    test::TempFolder folder;
    test::TestAppOptions options;
    // A missing program fails within the click itself, so the line can be checked without running
    // frames or waiting for a child.
    options.opener = (folder.Path() / "no-such-opener").string();
    test::TestApp app(ARBOOK_CONTENT_DIR, std::move(options));
    app.engine->Scenes().LoadScene(u"HomePage");
    app.Frames();
    // Makes sure that the line is hidden beforehand, so that its showing afterwards is due to the
    // click.
    ASSERT_FALSE(app.Shown("Canvas/CannotOpen"));
    app.Find("Canvas/WebsiteButton")->GetComponent<Button>()->Click();
    ASSERT_TRUE(app.Shown("Canvas/CannotOpen"));
    // One label carries both languages, parted by a line break, whatever language the reader has
    // chosen.
    EXPECT_EQ(ToUtf8(app.Find("Canvas/CannotOpen")->GetComponent<Label>()->GetText()),
              "The web browser could not be opened.\nवेब ब्राउज़र नहीं खुल सका।");
}

TEST(ExitAndLink, ALinkWithoutALineOrWhoseLineIsGoneStillOpensAndSaysNothing) {
    test::TempFolder folder;
    const std::string failing = OpenerEnding(folder, 4);
    for (const bool lineGone : {false, true}) {
        SCOPED_TRACE(lineGone ? "line destroyed" : "no line");
        const auto plainLink = [] {
            test::TestBundle bundle;
            bundle.Scene(
                "Home",
                json::array({{{"name", "Link"}, {"components", {{{"type", "URLOpener"}}}}}}));
            return bundle;
        };
        const test::TestBundle bundle = lineGone ? LinkWithMessage(nullptr) : plainLink();
        test::TestAppOptions options;
        options.opener = failing;
        test::TestApp app(bundle.Path(), std::move(options));
        app.Frames();
        // Destroyed after the first frame and before the press, so the failure is reported when
        // the line named by the link no longer exists.
        if (lineGone) app.Find("Canvas/Message")->Destroy();
        app.Call("Link", "OpenURL");
        // The reference form of the cast throws if the app has another kind of opener, so the test
        // cannot pass without a real child process.
        auto& system = dynamic_cast<SystemOpener&>(app.urls);
        ASSERT_GT(test::RunFramesUntil([&app] { app.Frames(); },
                                       [&system] { return system.Running() == 0; }),
                  0);
        // With no line to show it on, the failure must still reach the log, with the program's
        // path and its exit status.
        EXPECT_NE(app.Lines().find("log error open-url: " + failing + " exited with status 4"),
                  std::string::npos);
    }
}

TEST(ExitAndLink, AnAddressReachesTheOpenerAsOneUntouchedArgument) {
    test::TempFolder folder;
    const auto opener = folder.Path() / "opener";
    const auto record = folder.Path() / "arguments";
    // The script writes the number of its arguments on one line and the first argument on the
    // next. The count is what reveals an address that was split on its way.
    test::WriteFile(opener,
                    "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record.string() + "'\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    Transcript transcript;
    test::RecordingLogger log;
    // Holds a space, quotes, a variable, two forms of command substitution and the characters for
    // pipes, lists and redirection. A shell reading it anywhere on the way would split or change
    // it. It has no line break, so one `getline` reads it whole.
    const std::string address = "https://example.org/a b;touch \"$HOME/x\"`id`$(id)|&<>'";
    SystemOpener urls(opener.string(), transcript, log);
    // True means only that the program was started; how it ended is learned by reaping.
    EXPECT_TRUE(urls.Open(address, {}));
    ASSERT_GT(
        test::RunFramesUntil([&urls] { urls.Reap(); }, [&urls] { return urls.Running() == 0; }), 0);
    std::ifstream in(record);
    std::string count;
    std::string argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, address);
    EXPECT_TRUE(log.errors.empty());

    // A program that cannot be started makes `Open` return false at once and leaves one error in
    // the log, which was empty until now.
    EXPECT_FALSE(
        SystemOpener((folder.Path() / "missing").string(), transcript, log).Open(address, {}));
    // Stops the test on a wrong count, so that the element read next is sure to exist.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("open-url: cannot start"), std::string::npos);
}

}  // namespace
}  // namespace arbook
