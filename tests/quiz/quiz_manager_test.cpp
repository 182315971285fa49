// The manager's game: answers, lives, score, the end of a game and its stored result, and the
// clock running out.

#include <gtest/gtest.h>

#include "tests/quiz/QuizScene.h"

namespace arbook {
namespace {

using test::json;
using test::QuizGame;

constexpr int kEarlierResult = 9;  // every game replaces it, even with a worse one

struct AnswerCase {
    const char* name;
    int questions;
    const char* moves;  // R: right answer, W: wrong answer, each followed by the 0.4 s pause
    int stored;
    const char* score;
    const char* result;  // what the game-over panel says
};

constexpr AnswerCase kAnswerCases[] = {
    {"every answer right", 3, "RRR", 3, "Score:30", "All 3 right, 30 points"},
    {"right, wrong, right: ends on the last question", 3, "RWR", 2, "Score:20",
     "2 of 3, 20 points"},
    {"three wrong with questions left: the last life ends it", 5, "WWW", 0, "Score:0",
     "0 of 5, 0 points"},
    {"the last life on the last question ends it once", 3, "WWW", 0, "Score:0", "0 of 3, 0 points"},
    {"one question, answered wrong", 1, "W", 0, "Score:0", "0 of 1, 0 points"},
    {"one question, answered right", 1, "R", 1, "Score:10", "All 1 right, 10 points"},
};

TEST(QuizManager, AnswersAndTheEndOfAGame) {
    for (const auto& c : kAnswerCases) {
        SCOPED_TRACE(c.name);
        QuizGame game({{"quiz/body.json", test::Category("Body parts", c.questions)}}, {},
                      {{u"Body parts", kEarlierResult}});
        game.Load();
        game.app->engine->SetFrameTime(0.1f);
        game.ChooseCategory(0);
        EXPECT_EQ(game.Manager().GameStatus(), GameStatus::PLAYING);

        const std::string moves = c.moves;
        int wrong = 0;
        Button* lastChosen = nullptr;
        for (std::size_t m = 0; m < moves.size(); ++m) {
            SCOPED_TRACE("move " + std::to_string(m + 1));
            const bool last = m + 1 == moves.size();
            const std::string question = game.QuestionShown();
            Button& chosen = game.OptionStarting(moves[m] == 'R' ? "Right" : "Wrong");
            chosen.Click();
            lastChosen = &chosen;
            if (moves[m] == 'W') ++wrong;
            // Right blinks white first, wrong turns wrongCol; neither reveals another option.
            EXPECT_EQ(QuizGame::ColorOf(chosen), moves[m] == 'R' ? test::White : test::WrongCol);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(game.LifeColor(i), i >= 3 - wrong ? test::Red : test::White)
                    << "life " << i;
            // The ending move ends the game in the same call, without the pause.
            EXPECT_EQ(game.GameOver(), last);
            EXPECT_EQ(game.Manager().GameStatus(), last ? GameStatus::NEXT : GameStatus::PLAYING);
            // A right answer blinks white and correctCol every 0.1 s, twice.
            for (int frame = 1; frame <= 3; ++frame) {
                game.app->Frames(1);
                if (moves[m] == 'R') {
                    EXPECT_EQ(QuizGame::ColorOf(chosen), frame % 2 ? test::CorrectCol : test::White)
                        << "frame " << frame;
                }
            }
            EXPECT_EQ(game.QuestionShown(), question) << "the next question waits 0.4 s";
            game.app->Frames(1);
            EXPECT_EQ(game.QuestionShown() != question, !last);
        }
        EXPECT_EQ(game.Stored(u"Body parts"), c.stored);
        EXPECT_EQ(game.Count("settings set Body parts"), 1);
        EXPECT_EQ(game.Count("settings save"), 0) << "the game makes no save of its own";
        EXPECT_EQ(game.LabelText("Canvas/GamePanel/Score"), c.score);
        game.app->Frames(1);
        EXPECT_EQ(game.LabelText("Canvas/GameOver/Result"), c.result);
        EXPECT_EQ(game.app->Find("Canvas/GameOver/Star")->ActiveInHierarchy(),
                  c.stored == c.questions)
            << "the star shows for a perfect game only";
        game.app->Frames(10);
        EXPECT_EQ(QuizGame::ColorOf(*lastChosen),
                  moves.back() == 'R' ? test::CorrectCol : test::WrongCol)
            << "the blink ends in correctCol";
    }
}

TEST(QuizManager, TheScoreSpeaksTheScenesLanguage) {
    QuizGame game({{"quiz/body.json", test::Category("Body parts", 2)}});
    json scene = test::GameScene({});
    scene[1]["components"][0]["scorePrefix"] = "अंक:";
    game.bundle.Scene("Game", scene);
    game.Load();
    game.ChooseCategory(0);
    game.OptionStarting("Right").Click();
    EXPECT_EQ(game.LabelText("Canvas/GamePanel/Score"), "अंक:10");
}

TEST(QuizManager, TheClockEndsTheGame) {
    struct Case {
        const char* name;
        double timeInSeconds;
        float frameTime;
        int framesToEnd;
        const char* clock;
    };
    constexpr Case cases[] = {
        {"no time at all: the first frame ends it", 0, 1.0f / 60, 1, "00:00"},
        {"a negative length shows its size", -5, 1.0f / 60, 1, "00:05"},
        {"exactly zero left ends it", 0.5, 0.25f, 2, "00:00"},
        {"a frame that overshoots by 1.5 s", 1, 2.5f, 1, "00:01"},
        {"a minute and a quarter", 75, 2.5f, 30, "00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SceneOptions options;
        options.timeInSeconds = c.timeInSeconds;
        QuizGame game({{"quiz/body.json", test::Category("Body parts", 3)}}, options,
                      {{u"Body parts", kEarlierResult}});
        game.Load();
        game.app->Frames(5);
        EXPECT_EQ(game.LabelText("Canvas/GamePanel/Timer"), "") << "no clock before a game";
        game.app->engine->SetFrameTime(c.frameTime);
        game.ChooseCategory(0);
        const std::string question = game.QuestionShown();
        EXPECT_FALSE(question.empty());
        game.app->Frames(c.framesToEnd - 1);
        EXPECT_FALSE(game.GameOver());
        game.app->Frames(1);
        EXPECT_TRUE(game.GameOver());
        EXPECT_EQ(game.LabelText("Canvas/GamePanel/Timer"), c.clock);
        EXPECT_EQ(game.Stored(u"Body parts"), 0);
        // Stopped: the label keeps its text and nothing more is stored.
        game.app->Frames(5);
        EXPECT_EQ(game.LabelText("Canvas/GamePanel/Timer"), c.clock);
        EXPECT_EQ(game.QuestionShown(), question);
        EXPECT_EQ(game.Count("settings set Body parts"), 1);
    }
}

TEST(QuizManager, RunningOutOfTimeDuringThePauseStillDrawsTheNextQuestion) {
    test::SceneOptions options;
    options.timeInSeconds = 0.25;
    QuizGame game({{"quiz/body.json", test::Category("Body parts", 3)}}, options);
    game.Load();
    game.app->engine->SetFrameTime(0.25f);
    game.ChooseCategory(0);
    const std::string first = game.QuestionShown();
    game.OptionStarting("Right").Click();

    game.app->Frames(1);
    EXPECT_TRUE(game.GameOver());
    EXPECT_EQ(game.Stored(u"Body parts"), 1);

    game.app->Frames(1);  // 0.5 s after the answer: the delayed selection runs anyway
    EXPECT_NE(game.QuestionShown(), first);
    EXPECT_EQ(game.Manager().GameStatus(), GameStatus::NEXT);
    Button& right = game.OptionStarting("Right");
    EXPECT_EQ(QuizGame::ColorOf(right), test::NormalCol);
    right.Click();
    EXPECT_EQ(QuizGame::ColorOf(right), test::NormalCol) << "the drawn question cannot be answered";
    EXPECT_EQ(game.LabelText("Canvas/GamePanel/Score"), "Score:10");
    game.app->Frames(5);
    EXPECT_EQ(game.Stored(u"Body parts"), 1);
    EXPECT_EQ(game.Count("settings set Body parts"), 1);
}

}  // namespace
}  // namespace arbook
