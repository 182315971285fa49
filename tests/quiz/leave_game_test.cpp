// The way out of a game: back, home and Escape ask "leave the game?" during one, which waits,
// paused, for the answer; where no game is being played the buttons leave at once and Escape
// does nothing.

#include <gtest/gtest.h>

#include "tests/quiz/QuizScene.h"

namespace arbook {
namespace {

using test::QuizGame;

// Plays the game scene with its leave buttons and panel, and takes each way out in the menu,
// during a game and after it. A way is taken through Take, which acts and then runs a frame; the
// tests then look at the panel, the clock text and the active scene. During a game the panel must
// come up first, and its yes or no button, or a second Escape, decides what follows.
enum class Way { Back, Home, Escape };

struct WayCase {
    const char* name;
    Way way;
    const char* leadsTo;
};
// The scene each way reaches once the player confirms; Escape shares "Boot" with the back button.
constexpr WayCase kWays[] = {
    {"the back button", Way::Back, "Boot"},
    {"the home button", Way::Home, "Home"},
    {"the Escape key, which goes back", Way::Escape, "Boot"},
};

class LeavingGame : public QuizGame {
  public:
    // With one question a single right answer ends the game; the default of three leaves it
    // running after one. The leave option also adds the "Home" scene to the bundle, which the home
    // button needs as its target.
    explicit LeavingGame(int questions = 3)
        : QuizGame({{"quiz/body.json", test::Category("Body parts", questions)}}, {.leave = true}) {
        Load();
        // A tenth of a second a frame: 5 frames are half a second of play, and 30 are three
        // seconds, enough to change a clock text that shows whole seconds.
        app->engine->SetFrameTime(0.1f);
    }

    // Takes the way, in the frame that follows.
    void Take(Way way) const {
        // A click acts within the call, but a pressed key needs the frame below to be noticed.
        switch (way) {
            case Way::Back:
                Press("Canvas/GamePanel/Back");
                break;
            case Way::Home:
                Press("Canvas/GamePanel/Home");
                break;
            case Way::Escape:
                app->engine->PressKey(Key::Escape);
                break;
        }
        app->Frames(1);
    }
    void Press(const std::string& path) const { app->Find(path)->GetComponent<Button>()->Click(); }
    bool Asked() const { return app->Shown("Canvas/LeavePanel"); }
    std::string Clock() const { return LabelText("Canvas/GamePanel/Timer"); }
};

TEST(LeaveGame, TheButtonsLeaveAtOnceWhereNoGameIsBeingPlayedAndEscapeStays) {
    for (const bool over : {false, true}) {
        for (const auto& c : kWays) {
            SCOPED_TRACE(std::string(c.name) + (over ? ", after the game" : ", in the menu"));
            LeavingGame game(1);
            if (over) {
                game.ChooseCategory(0);
                game.OptionStarting("Right").Click();
                ASSERT_TRUE(game.GameOver());
            }
            game.app->Find("Canvas/GamePanel")->Show();  // where the buttons are
            game.Take(c.way);
            EXPECT_FALSE(game.Asked());
            game.app->Frames(1);
            // Escape must stay in "Game" here, so its leadsTo from the table does not apply.
            EXPECT_EQ(game.app->ActiveScene(), c.way == Way::Escape ? "Game" : c.leadsTo);
        }
    }
}

TEST(LeaveGame, AsksDuringAGameAndTheGameWaits) {
    for (const auto& c : kWays) {
        SCOPED_TRACE(c.name);
        LeavingGame game;
        game.ChooseCategory(0);
        game.app->Frames(5);
        game.Take(c.way);
        ASSERT_TRUE(game.Asked());
        game.app->Frames(30);
        EXPECT_EQ(game.app->ActiveScene(), "Game");
        EXPECT_TRUE(game.Manager().Paused());
        const std::string clock = game.Clock();
        game.app->Frames(30);
        EXPECT_EQ(game.Clock(), clock) << "the clock waits";

        // Nothing behind the panel changes the game or the question asked.
        Button& right = game.OptionStarting("Right");
        right.Click();
        EXPECT_EQ(QuizGame::ColorOf(right), test::NormalCol);
        game.OptionStarting("Wrong").Click();
        EXPECT_EQ(game.LifeColor(2), test::White);
        // A second, different way is tried while the panel is up. The scene reached after yes must
        // still be that of the first: for Escape, then home, it is "Boot" and not "Home".
        game.Take(c.way == Way::Home ? Way::Back : Way::Home);
        EXPECT_TRUE(game.Asked());

        game.Press("Canvas/LeavePanel/Yes");
        game.app->Frames(1);
        EXPECT_EQ(game.app->ActiveScene(), c.leadsTo);
        EXPECT_EQ(game.Count("settings set"), 0) << "a game left unfinished stores no result";
    }
}

TEST(LeaveGame, NoOrEscapeGoesBackToTheGameWhereItWas) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "the no button");
        LeavingGame game;
        game.ChooseCategory(0);
        game.app->Frames(5);
        const std::string question = game.QuestionShown();
        game.Take(Way::Home);
        // Read while the game is paused, so the 20 frames after the answer, two seconds, must
        // change it.
        const std::string clock = game.Clock();
        if (escape)
            game.Take(Way::Escape);
        else
            game.Press("Canvas/LeavePanel/No");
        EXPECT_FALSE(game.Asked());
        EXPECT_FALSE(game.Manager().Paused());
        game.app->Frames(20);
        EXPECT_EQ(game.app->ActiveScene(), "Game");
        EXPECT_NE(game.Clock(), clock) << "the clock runs again";
        EXPECT_EQ(game.QuestionShown(), question);
        game.OptionStarting("Right").Click();
        EXPECT_EQ(game.LabelText("Canvas/GamePanel/Score"), "Score:10");

        // Asked again, the question stands as the new way put it.
        game.app->Frames(5);
        // The home button asked first and was refused. Yes must now lead to "Boot", which fails if
        // the earlier target is kept.
        game.Take(Way::Back);
        ASSERT_TRUE(game.Asked());
        game.Press("Canvas/LeavePanel/Yes");
        game.app->Frames(1);
        EXPECT_EQ(game.app->ActiveScene(), "Boot");
    }
}

}  // namespace
}  // namespace arbook
