// The quiz screen: the category menu, each question's medium and shuffled options, ignored
// clicks, and the restart.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "engine/runner/ScriptRunner.h"
#include "tests/quiz/QuizScene.h"
#include "tests/support/Wav.h"

namespace arbook {
namespace {

using test::json;
using test::QuizGame;

Question Shown(QuestionType type, std::string info = "Which organ is it?") {
    Question question;
    question.questionInfo = FromUtf8(info);
    question.questionType = type;
    question.questionImage = {"quiz/pictures/heart.png"};
    question.audioClip = {"quiz/sounds/beat.wav"};
    question.videoClip = {"quiz/videos/heart.mp4"};
    question.options = {u"Heart", u"Lungs", u"Liver", u"Brain"};
    question.correctAns = u"Heart";
    return question;
}

// A game scene with two one-second clips for audio questions.
class MediaGame : public QuizGame {
  public:
    MediaGame() : QuizGame({{"quiz/body.json", test::Category("Body parts", 2)}}) {
        test::WriteSilentWav(bundle.Path() / "quiz/sounds/beat.wav", 1.0);
        test::WriteSilentWav(bundle.Path() / "quiz/sounds/other.wav", 1.0);
        Load();
    }
};

enum Cell { On, Off, Same };

TEST(QuizGameUI, SetsUpEachMedium) {
    constexpr const char* pieces[] = {"ImageHolder", "VideoHolder", "VideoHolder/Video",
                                      "ImageHolder/Picture", "Sound"};
    struct Case {
        QuestionType type;
        Cell cells[5];       // in the order of `pieces`
        const char* played;  // the transcript's media line, if any
    };
    const Case cases[] = {
        {QuestionType::TEXT, {Off, Same, Same, Same, Same}, nullptr},
        {QuestionType::IMAGE, {On, Same, Off, On, Off}, nullptr},
        {QuestionType::AUDIO,
         {Same, On, Off, Off, On},
         "audio oneshot Canvas/GamePanel/Sound quiz/sounds/beat.wav"},
        {QuestionType::VIDEO,
         {Same, On, On, Off, Off},
         "video play Canvas/GamePanel/VideoHolder/Video quiz/videos/heart.mp4"},
        {static_cast<QuestionType>(7), {Same, Same, Same, Same, Same}, nullptr},
    };
    for (const auto& c : cases) {
        for (const bool before : {true, false}) {
            SCOPED_TRACE("type " + std::to_string(static_cast<int>(c.type)) + ", pieces " +
                         (before ? "shown" : "hidden") + " before");
            MediaGame game;
            for (const auto* piece : pieces)
                game.app->Find("Canvas/GamePanel/" + std::string(piece))->SetActive(before);

            game.Screen().SetQuestion(Shown(c.type));
            for (std::size_t i = 0; i < 5; ++i) {
                const bool expected = c.cells[i] == Same ? before : c.cells[i] == On;
                EXPECT_EQ(
                    game.app->Find("Canvas/GamePanel/" + std::string(pieces[i]))->ActiveSelf(),
                    expected)
                    << pieces[i];
            }
            EXPECT_EQ(game.QuestionShown(), "Which organ is it?");
            const AssetPath picture = game.app->Find("Canvas/GamePanel/ImageHolder/Picture")
                                          ->GetComponent<Image>()
                                          ->Picture();
            EXPECT_EQ(picture.path, c.type == QuestionType::IMAGE ? "quiz/pictures/heart.png" : "");
            EXPECT_EQ(game.Count("audio oneshot"), c.type == QuestionType::AUDIO ? 1 : 0);
            EXPECT_EQ(game.Count("video play"), c.type == QuestionType::VIDEO ? 1 : 0);
            if (c.played != nullptr) {
                EXPECT_EQ(game.Count(c.played), 1) << game.app->Lines();
            }
        }
    }
}

TEST(QuizGameUI, RepeatsTheClipWhileAnAudioQuestionIsShown) {
    MediaGame game;
    game.app->engine->SetFrameTime(0.1f);
    const std::string beat = "oneshot Canvas/GamePanel/Sound quiz/sounds/beat.wav";
    const std::string other = "oneshot Canvas/GamePanel/Sound quiz/sounds/other.wav";

    game.Screen().SetQuestion(Shown(QuestionType::AUDIO));
    EXPECT_EQ(game.Count(beat), 1);
    game.app->Frames(14);
    EXPECT_EQ(game.Count(beat), 1);
    game.app->Frames(1);  // the clip's second plus half a second
    EXPECT_EQ(game.Count(beat), 2);

    // A second audio question 0.5 s in: the first question's cycle plays its clip too.
    game.app->Frames(5);
    Question second = Shown(QuestionType::AUDIO, "And this one?");
    second.audioClip = {"quiz/sounds/other.wav"};
    game.Screen().SetQuestion(second);
    EXPECT_EQ(game.Count(other), 1);
    game.app->Frames(10);
    EXPECT_EQ(game.Count(other), 2);
    game.app->Frames(5);
    EXPECT_EQ(game.Count(other), 3);
    EXPECT_EQ(game.Count(beat), 2);

    // Another kind of question stops both cycles at their next round.
    game.Screen().SetQuestion(Shown(QuestionType::TEXT));
    game.app->Frames(40);
    EXPECT_EQ(game.Count(other), 3);
    EXPECT_EQ(game.Count("audio oneshot"), 5);
}

TEST(QuizGameUI, ShufflesTheOptionsAnewEachTimeAQuestionIsShown) {
    MediaGame game;
    const Question question = Shown(QuestionType::TEXT);
    game.Option(2).GetComponent<Button>()->ButtonImage()->SetColor(test::WrongCol);
    std::set<std::vector<Text>> orders;
    for (int showing = 0; showing < 20; ++showing) {
        game.Screen().SetQuestion(question);
        std::vector<Text> names;
        for (std::size_t k = 0; k < 4; ++k) {
            const Object& option = game.Option(k);
            names.push_back(option.Name());
            EXPECT_EQ(option.GetComponentInChildren<Label>()->GetText(), option.Name());
            EXPECT_EQ(QuizGame::ColorOf(*option.GetComponent<Button>()), test::NormalCol);
        }
        orders.insert(names);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<Text>{u"Brain", u"Heart", u"Liver", u"Lungs"}));
    }
    EXPECT_GT(orders.size(), 1u);
    EXPECT_EQ(question.options, (std::vector<Text>{u"Heart", u"Lungs", u"Liver", u"Brain"}));
}

TEST(QuizGameUI, OptionsWithASlashStayReachableByPath) {
    const json bones = {{"categoryName", "Bones"},
                        {"questions",
                         {{{"questionInfo", "Which pair is in the forearm?"},
                           {"questionType", "TEXT"},
                           {"options", {"Tibia/Fibula", "Radius/Ulna", "Femur", "Skull/Jaw/Teeth"}},
                           {"correctAns", "Radius/Ulna"}}}}};
    const struct {
        const char* name;
        const char* button;  // under Canvas/GamePanel/Options
        const char* label;
        bool right;
    } cases[] = {
        {"right answer with a slash", "Radius_Ulna", "Radius/Ulna", true},
        {"wrong answer with two slashes", "Skull_Jaw_Teeth", "Skull/Jaw/Teeth", false},
        {"option without a slash", "Femur", "Femur", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuizGame game({{"quiz/body.json", bones}});
        game.Load();
        game.ChooseCategory(0);
        const std::string path = std::string("Canvas/GamePanel/Options/") + c.button;
        std::istringstream script("click " + path + "\n");
        ScriptRunner runner(*game.app->engine, game.app->transcript);
        ASSERT_EQ(runner.Run(script), 0) << game.app->Lines();
        EXPECT_EQ(game.LabelText(path + "/Label"), c.label);
        EXPECT_TRUE(game.GameOver());
        EXPECT_EQ(game.LabelText("Canvas/GamePanel/Score"), c.right ? "Score:10" : "Score:0");
        EXPECT_EQ(game.LifeColor(2), c.right ? test::White : test::Red);
        EXPECT_EQ(game.Stored(u"Bones"), c.right ? 1 : 0);
    }
}

TEST(QuizGameUI, IgnoresClicksThatCannotAnswer) {
    {
        SCOPED_TRACE("before a category is chosen");
        QuizGame game({{"quiz/body.json", test::Category("Body parts", 3)}});
        game.Load();
        game.app->Find("Canvas/GamePanel")->Show();
        Button& option = *game.Option(0).GetComponent<Button>();
        option.Click();
        EXPECT_EQ(QuizGame::ColorOf(option), test::White);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(game.LifeColor(i), test::White);
        EXPECT_EQ(game.Count("settings set"), 0);
    }
    {
        SCOPED_TRACE("during the pause after an answer");
        QuizGame game({{"quiz/body.json", test::Category("Body parts", 3)}});
        game.Load();
        game.ChooseCategory(0);
        game.OptionStarting("Wrong").Click();
        Button& right = game.OptionStarting("Right");
        right.Click();
        EXPECT_EQ(QuizGame::ColorOf(right), test::NormalCol);
        EXPECT_EQ(game.LabelText("Canvas/GamePanel/Score"), "Score:0");
        EXPECT_EQ(game.LifeColor(2), test::Red);
        EXPECT_EQ(game.LifeColor(1), test::White);
    }
    {
        SCOPED_TRACE("after the game has ended");
        QuizGame game({{"quiz/body.json", test::Category("Body parts", 1)}});
        game.Load();
        game.ChooseCategory(0);
        game.OptionStarting("Wrong").Click();
        ASSERT_TRUE(game.GameOver());
        game.app->Frames(30);
        Button& right = game.OptionStarting("Right");
        right.Click();
        EXPECT_EQ(QuizGame::ColorOf(right), test::NormalCol);
        EXPECT_EQ(game.LabelText("Canvas/GamePanel/Score"), "Score:0");
        EXPECT_EQ(game.Count("settings set"), 1);
    }
}

TEST(QuizGameUI, BuildsOneButtonPerCategoryWithItsLastResult) {
    QuizGame game({{"quiz/body.json", test::Category("Body parts", 10)},
                   {"quiz/senses.json", test::Category("Senses", 3)}},
                  {{"quiz/body.json", "quiz/senses.json"}}, {{u"Body parts", 7}});
    game.Load();
    ASSERT_EQ(game.Scroll().ChildCount(), 2u);
    const char* expected[][2] = {{"Body parts", "7/10"}, {"Senses", "0/3"}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i][0]);
        Object& button = game.Scroll().Child(i);
        EXPECT_TRUE(button.ActiveInHierarchy());
        EXPECT_EQ(ToUtf8(button.Find("Title")->GetComponent<Label>()->GetText()), expected[i][0]);
        EXPECT_EQ(ToUtf8(button.Find("Result")->GetComponent<Label>()->GetText()), expected[i][1]);
    }
    EXPECT_EQ(game.LabelText("Canvas/Templates/CategoryButton/Title"), "template");

    game.ChooseCategory(1);
    EXPECT_FALSE(game.app->Shown("Canvas/MainMenu"));
    EXPECT_TRUE(game.app->Shown("Canvas/GamePanel"));
    EXPECT_TRUE(game.QuestionShown().starts_with("Senses question ")) << game.QuestionShown();
}

TEST(QuizGameUI, RetryReloadsTheSceneAndKeepsTheResult) {
    QuizGame game({{"quiz/body.json", test::Category("Body parts", 2)}});
    game.Load();
    game.app->engine->SetFrameTime(0.1f);
    game.ChooseCategory(0);
    game.OptionStarting("Wrong").Click();
    game.app->Frames(4);
    game.OptionStarting("Right").Click();
    ASSERT_TRUE(game.GameOver());
    ASSERT_EQ(game.LifeColor(2), test::Red);

    game.app->Find("Canvas/GameOver/Retry")->GetComponent<Button>()->Click();
    game.app->Frames(2);
    EXPECT_EQ(game.Count("scene Game 1"), 2);
    EXPECT_TRUE(game.app->Shown("Canvas/MainMenu"));
    EXPECT_FALSE(game.app->Shown("Canvas/GamePanel"));
    EXPECT_FALSE(game.GameOver());
    EXPECT_EQ(game.LifeColor(2), test::White);
    ASSERT_EQ(game.Scroll().ChildCount(), 1u);
    EXPECT_EQ(ToUtf8(game.Scroll().Child(0).Find("Result")->GetComponent<Label>()->GetText()),
              "1/2");
    EXPECT_EQ(game.Manager().GameStatus(), GameStatus::NEXT);
}

}  // namespace
}  // namespace arbook
