/*
 * Runs a small two-scene bundle through the consent gate and checks which panel or scene each
 * stored state leads to. GateBundle builds the scenes, StoreOf seeds the settings a TestApp starts
 * with, and Read takes a key back out afterwards. The gate acts in its start step and a scene load
 * lands at the end of a frame, so where each test places its Frames calls decides what it
 * observes. Save counts are checked beside the values, because a value can be right in memory
 * without having been saved.
 */
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/TestApp.h"

namespace arbook {
namespace {

using nlohmann::json;
using Stored = std::optional<int>;

test::TestBundle GateBundle() {
    const json gate = json::array({
        {{"name", "Gate"},
         {"components",
          {{{"type", "ConsentManager"},
            {"consentPanel", "Canvas/ConsentPanel"},
            {"loginPanel", "Canvas/LoginPanel"}}}}},
        {{"name", "Canvas"},
         {"children", {{{"name", "ConsentPanel"}}, {{"name", "LoginPanel"}, {"active", false}}}}},
    });
    test::TestBundle bundle;
    bundle.Scene("Onboarding", gate);
    // A load of "Homepage" lands here through the alias, while ActiveScene still reports
    // "HomePage", the spelling the tests compare with.
    bundle.Scene("HomePage", json::array({{{"name", "Home"}}}), {"Homepage"});
    return bundle;
}

// An empty optional leaves its key out, which is not the same as storing 0: StoreOf(0, {}) holds
// QuizScore 4 and FirstTimeUser 0, with no LoginComplete. QuizScore keeps the store from being
// empty and gives the reset test something unrelated to lose.
SettingsMap StoreOf(Stored firstTime, Stored login) {
    SettingsMap stored{{u"QuizScore", 4}};
    if (firstTime) stored[u"FirstTimeUser"] = *firstTime;
    if (login) stored[u"LoginComplete"] = *login;
    return stored;
}

// HasKey is asked first, so a missing key comes back as nullopt and cannot be mistaken for a
// stored 0.
Stored Read(const test::TestApp& app, std::u16string_view key) {
    if (!app.settings.HasKey(key)) return std::nullopt;
    return app.settings.GetInt(key, -1);
}

struct StartCase {
    const char* name;
    Stored firstTime, login;
    bool consent, loginPanel, home;
};

// In both keys just the value 1 has its special meaning. FirstTimeUser 2 counts as consent passed,
// so (2, 1) goes home, while LoginComplete 2 is no login, so (0, 2) stops at the login panel.
TEST(ConsentManager, StartStepFollowsTheStoredState) {
    const StartCase cases[] = {
        {"consent pending", 1, 0, true, false, false},
        {"consent pending, login oddly set", 1, 1, true, false, false},
        {"login pending", 0, 0, false, true, false},
        {"first-time flag without login key", 0, {}, false, true, false},
        {"logged in", 0, 1, false, false, true},
        {"unexpected first-time value counts as passed", 2, 1, false, false, true},
        {"unexpected login value is not a login", 0, 2, false, true, false},
    };
    const auto bundle = GateBundle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestApp app(bundle.Path(), StoreOf(c.firstTime, c.login));
        app.Frames(2);
        EXPECT_EQ(app.ActiveScene(), c.home ? "HomePage" : "Onboarding");
        // The panels belong to Onboarding and are gone once HomePage has loaded, so their two
        // columns mean nothing in the home rows.
        if (!c.home) {
            EXPECT_EQ(app.Shown("Canvas/ConsentPanel"), c.consent);
            EXPECT_EQ(app.Shown("Canvas/LoginPanel"), c.loginPanel);
        }
        EXPECT_EQ(app.memory.SaveCount(), 0) << "only the first run saves at start";
        // A write that was not followed by a save would leave the count at 0, so the transcript is
        // searched as well.
        EXPECT_EQ(app.Lines().find("settings set"), std::string::npos);
    }
}

TEST(ConsentManager, FirstLaunchWritesAndSavesTheFirstRunValues) {
    const auto bundle = GateBundle();
    test::TestApp app(bundle.Path());
    app.Frames();
    EXPECT_TRUE(app.Shown("Canvas/ConsentPanel"));
    EXPECT_FALSE(app.Shown("Canvas/LoginPanel"));
    EXPECT_EQ(app.memory.Values(),
              (SettingsMap{{u"FirstTimeUser", 1}, {u"LoginComplete", 0}, {u"ConsentShown", 0}}));
    EXPECT_EQ(app.memory.SaveCount(), 1);
    EXPECT_EQ(app.Lines(),
              "0 scene Onboarding 0\n"
              "1 settings set FirstTimeUser 1\n"
              "1 settings set LoginComplete 0\n"
              "1 settings set ConsentShown 0\n"
              "1 settings save\n");
}

struct OperationCase {
    const char* name;
    Stored firstTime, login;  // before
    const char* op;
    Stored firstTimeAfter, loginAfter;
    int saves;
    bool consent, loginPanel;  // when the gate's scene stays
    const char* scene;
};

TEST(ConsentManager, OperationsMoveBetweenStates) {
    const OperationCase cases[] = {
        {"explore while consent pending", 1, 0, "OnExploreButtonClicked", 0, 0, 1, false, true,
         "Onboarding"},
        {"explore while login pending", 0, 0, "OnExploreButtonClicked", 0, 0, 0, false, true,
         "Onboarding"},
        {"proceed while login pending", 0, 0, "OnProceedButtonClicked", 0, 1, 1, false, true,
         "HomePage"},
        {"logout while login pending", 0, 0, "OnLogout", 0, 0, 1, false, true, "Onboarding"},
        {"proceed while consent pending", 1, 0, "OnProceedButtonClicked", 1, 1, 1, true, false,
         "HomePage"},
        {"logout shows login, keeps consent", 1, 0, "OnLogout", 1, 0, 1, true, true, "Onboarding"},
    };
    const auto bundle = GateBundle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestApp app(bundle.Path(), StoreOf(c.firstTime, c.login));
        app.Frames();
        app.Call("Gate", c.op);
        EXPECT_EQ(Read(app, u"FirstTimeUser"), c.firstTimeAfter);
        EXPECT_EQ(Read(app, u"LoginComplete"), c.loginAfter);
        EXPECT_EQ(app.memory.SaveCount(), c.saves);
        // The panels are read before the next frame, since the proceed rows have already asked for
        // HomePage and its load takes the panels away.
        EXPECT_EQ(app.Shown("Canvas/ConsentPanel"), c.consent);
        EXPECT_EQ(app.Shown("Canvas/LoginPanel"), c.loginPanel);
        app.Frames();
        EXPECT_EQ(app.ActiveScene(), c.scene);
    }
}

// With login stored, the start step would itself leave for HomePage in the first frame, so the
// operation is called before any frame has run.
TEST(ConsentManager, ExploreWhenLoggedInGoesHomeWithoutTouchingPanels) {
    const auto bundle = GateBundle();
    test::TestApp app(bundle.Path(), StoreOf(0, 1));
    // Before the start step has run, the panels are as the scene left them.
    app.Call("Gate", "OnExploreButtonClicked");
    EXPECT_TRUE(app.Shown("Canvas/ConsentPanel"));
    EXPECT_EQ(app.memory.SaveCount(), 0);
    app.Frames();
    EXPECT_EQ(app.ActiveScene(), "HomePage");
}

TEST(ConsentManager, ResetDeletesEverythingAndStartsOverAsAFirstRun) {
    const auto bundle = GateBundle();
    test::TestApp app(bundle.Path(), StoreOf(0, 0));
    app.Frames();
    ASSERT_TRUE(app.Shown("Canvas/LoginPanel"));
    app.Call("Gate", "ResetUserData");
    EXPECT_TRUE(app.memory.Values().empty()) << "the quiz results go too";
    EXPECT_EQ(app.memory.SaveCount(), 1);
    app.Frames();  // the reload
    EXPECT_EQ(app.ActiveScene(), "Onboarding");
    app.Frames();  // the new gate's start step
    EXPECT_TRUE(app.Shown("Canvas/ConsentPanel"));
    EXPECT_FALSE(app.Shown("Canvas/LoginPanel"));
    EXPECT_EQ(Read(app, u"FirstTimeUser"), 1);
    // One save belongs to the reset and the second to the first-run values the new gate writes.
    EXPECT_EQ(app.memory.SaveCount(), 2);
}

TEST(ConsentManager, AUserWalksFromConsentToHomeAndIsRemembered) {
    const auto bundle = GateBundle();
    test::TestApp first(bundle.Path());
    first.Frames();
    first.Call("Gate", "OnExploreButtonClicked");
    // No frame is needed between the two clicks: each operation stores its values at once, and
    // just the scene load waits.
    first.Call("Gate", "OnProceedButtonClicked");
    first.Frames();
    EXPECT_EQ(first.ActiveScene(), "HomePage");

    // Handing over the first app's values stands for a second launch on the same device.
    test::TestApp second(bundle.Path(), first.memory.Values());
    second.Frames();  // start step asks for home; it loads after the frame
    EXPECT_EQ(second.ActiveScene(), "HomePage");
    EXPECT_EQ(second.memory.SaveCount(), 0);
}

}  // namespace
}  // namespace arbook
