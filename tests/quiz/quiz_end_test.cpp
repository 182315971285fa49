// The end of a game: the last question's sound and video stop with it, whichever way it ended,
// and the end panel says, and speaks, "Time's up" when the clock ended it.

#include <gtest/gtest.h>

#include "tests/quiz/QuizScene.h"

namespace arbook {
namespace {

using test::json;
using test::QuizGame;

constexpr const char* kSound = "Canvas/GamePanel/Sound";
constexpr const char* kVideo = "Canvas/GamePanel/VideoHolder/Video";

// Questions of one medium, "Right k" the answer to question k.
json MediaCategory(const std::string& type, int count) {
    json category = test::Category("Media", count);
    for (json& question : category["questions"]) {
        question["questionType"] = type;
        question["audioClip"] = "quiz/sounds/beat.wav";
        question["videoClip"] = "quiz/videos/heart.mp4";
    }
    return category;
}

class MediaGame : public QuizGame {
  public:
    MediaGame(const std::string& type, int count, double seconds, bool timeUp = false)
        : QuizGame({{"quiz/body.json", MediaCategory(type, count)}},
                   {.timeInSeconds = seconds, .timeUp = timeUp}) {
        test::WriteSilentWav(bundle.Path() / "quiz/sounds/beat.wav", 1.0);
        test::WriteFile(bundle.Path() / "quiz/videos/heart.mp4", "mp4");
        Load();
        app->engine->SetFrameTime(0.1f);
    }
};

TEST(QuizGameUI, TheEndOfAGameStopsTheQuestionsSoundAndVideo) {
    struct Case {
        const char* name;
        const char* type;
        int questions;
        double seconds;
        const char* moves;  // W: a wrong answer, R: a right one, each with the pause after it
        int framesAfter;    // then frames until the game has ended (with one to spare)
        const char* stop;   // the line of the stop, or none when nothing was sounding
    };
    const Case cases[] = {
        {"the clock runs out while the sound plays", "AUDIO", 3, 0.5, "", 6,
         "audio stop Canvas/GamePanel/Sound"},
        {"the clock runs out in the silence between two plays: nothing sounds to stop", "AUDIO", 3,
         1.3, "", 14, nullptr},
        {"the last life goes on a sound question", "AUDIO", 5, 100, "WWW", 0,
         "audio stop Canvas/GamePanel/Sound"},
        {"the clock runs out on a video", "VIDEO", 3, 0.5, "", 6,
         "video stop Canvas/GamePanel/VideoHolder/Video"},
        {"the last question, a video, answered", "VIDEO", 2, 100, "RR", 0,
         "video stop Canvas/GamePanel/VideoHolder/Video"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaGame game(c.type, c.questions, c.seconds);
        game.ChooseCategory(0);
        for (std::size_t m = 0; c.moves[m] != '\0'; ++m) {
            game.OptionStarting(c.moves[m] == 'R' ? "Right" : "Wrong").Click();
            if (!game.GameOver()) game.app->Frames(5);
        }
        game.app->Frames(c.framesAfter);
        ASSERT_TRUE(game.GameOver());
        EXPECT_EQ(game.Count("audio stop"), c.stop != nullptr && c.stop[0] == 'a' ? 1 : 0)
            << game.app->Lines();
        EXPECT_EQ(game.Count("video stop"), c.stop != nullptr && c.stop[0] == 'v' ? 1 : 0);
        if (c.stop != nullptr) {
            EXPECT_EQ(game.Count(c.stop), 1);
        }

        // Nothing starts again behind the end panel.
        const int plays = game.Count("audio oneshot") + game.Count("video play");
        game.app->Frames(100);
        EXPECT_EQ(game.Count("audio oneshot") + game.Count("video play"), plays);
        EXPECT_FALSE(game.app->Find(kSound)->GetComponent<AudioSource>()->IsPlaying());
        EXPECT_FALSE(game.app->Find(kVideo)->GetComponent<VideoPlayer>()->IsPlaying());
    }
}

TEST(QuizGameUI, AQuestionDrawnAfterTheEndStartsNoSoundOrVideo) {
    for (const char* type : {"AUDIO", "VIDEO"}) {
        SCOPED_TRACE(type);
        // The clock runs out in the pause after the first answer; the next question is drawn
        // all the same, behind the end panel.
        MediaGame game(type, 3, 0.25);
        game.app->engine->SetFrameTime(0.25f);
        game.ChooseCategory(0);
        const std::string first = game.QuestionShown();
        game.OptionStarting("Right").Click();
        game.app->Frames(1);
        ASSERT_TRUE(game.GameOver());
        game.app->Frames(1);
        ASSERT_NE(game.QuestionShown(), first);
        game.app->Frames(20);
        EXPECT_EQ(game.Count("audio oneshot") + game.Count("video play"), 1) << game.app->Lines();
    }
}

TEST(QuizResult, SaysTimesUpOnlyWhenTheClockEndedTheGame) {
    struct Case {
        const char* name;
        double seconds;
        const char* moves;
        int framesAfter;
        bool timeUp;
    };
    const Case cases[] = {
        {"the clock runs out", 1, "R", 10, true},
        {"the clock runs out on the first frame", 0, "", 1, true},
        {"every question answered", 100, "RRR", 0, false},
        {"the last life lost", 100, "WWW", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MediaGame game("TEXT", 3, c.seconds, true);
        game.ChooseCategory(0);
        for (std::size_t m = 0; c.moves[m] != '\0'; ++m) {
            game.OptionStarting(c.moves[m] == 'R' ? "Right" : "Wrong").Click();
            if (!game.GameOver()) game.app->Frames(5);
        }
        game.app->Frames(c.framesAfter);
        ASSERT_TRUE(game.GameOver());
        game.app->Frames(1);  // the panel's start step
        EXPECT_EQ(game.Manager().TimeUp(), c.timeUp);
        EXPECT_EQ(game.app->Shown("Canvas/GameOver/TimeUp"), c.timeUp);
        EXPECT_EQ(game.Count(std::string("audio play Canvas/GameOver/TimeUp ") + test::TimeUpClip),
                  c.timeUp ? 1 : 0)
            << game.app->Lines();
    }
}

TEST(QuizResult, AGameAfterATimeOutStartsWithTheClocksVerdictCleared) {
    // A second game in the same scene, as the manager allows, is judged afresh.
    MediaGame game("TEXT", 1, 0.5, true);
    game.ChooseCategory(0);
    game.app->Frames(6);
    ASSERT_TRUE(game.Manager().TimeUp());
    game.Manager().StartGame(0, u"Media");
    EXPECT_FALSE(game.Manager().TimeUp());
    game.OptionStarting("Right").Click();
    EXPECT_FALSE(game.Manager().TimeUp());
}

}  // namespace
}  // namespace arbook
