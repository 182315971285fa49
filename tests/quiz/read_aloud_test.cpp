// The speaker beside the question: it reads the question aloud, then each option in the order of
// the buttons with that button lit, stops when its question is no longer asked, and its table of
// clips is checked at load against every text the categories show.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/quiz/QuizScene.h"

namespace arbook {
namespace {

using test::json;
using test::QuizGame;

constexpr const char* kTable = "quiz/read-aloud.json";
constexpr const char* kSpeaker = "Canvas/GamePanel/ReadAloud";
constexpr double kQuestionSeconds = 1.0;
constexpr double kOptionSeconds = 0.5;
// With 0.1 s frames: each clip, then 0.4 s before the next.
constexpr int kQuestionFrames = 14;
constexpr int kOptionFrames = 9;

class ReadingGame : public QuizGame {
  public:
    explicit ReadingGame(test::SceneOptions options = {}, int questions = 2)
        : QuizGame({{"quiz/body.json", test::Category("Body parts", questions)}},
                   WithTable(options)) {
        table = test::ReadAloudTable(bundle.Path(), {test::Category("Body parts", questions)},
                                     kQuestionSeconds, kOptionSeconds);
        test::WriteFile(bundle.Path() / kTable, table.dump(2));
        Load();
        app->engine->SetFrameTime(0.1f);
    }

    void PressSpeaker() const { app->Find(kSpeaker)->GetComponent<Button>()->Click(); }
    // The option button lit for reading, or -1.
    int Lit() const {
        int lit = -1;
        for (std::size_t k = 0; k < 4; ++k)
            if (ColorOf(*Option(k).GetComponent<Button>()) == test::ReadingCol)
                lit = static_cast<int>(k);
        return lit;
    }
    int LitCount() const {
        int count = 0;
        for (std::size_t k = 0; k < 4; ++k)
            count += ColorOf(*Option(k).GetComponent<Button>()) == test::ReadingCol ? 1 : 0;
        return count;
    }
    // The texts the speaker has said, in order.
    std::vector<std::string> Said() const {
        std::vector<std::string> said;
        const std::string play = std::string("audio play ") + kSpeaker + " ";
        std::istringstream lines(app->Lines());
        for (std::string line; std::getline(lines, line);)
            if (const auto at = line.find(play); at != std::string::npos)
                for (const json& clip : table["clips"])
                    if (clip["clip"] == line.substr(at + play.size())) said.push_back(clip["text"]);
        return said;
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown{QuestionShown()};
        for (std::size_t k = 0; k < 4; ++k) shown.push_back(ToUtf8(Option(k).Name()));
        return shown;
    }

    json table;

  private:
    static test::SceneOptions WithTable(test::SceneOptions options) {
        options.readAloud = kTable;
        return options;
    }
};

TEST(ReadAloud, ReadsTheQuestionThenEachOptionWithItsButtonLit) {
    ReadingGame game;
    game.ChooseCategory(0);
    game.PressSpeaker();
    EXPECT_EQ(game.Said(), std::vector<std::string>{game.QuestionShown()});
    // Frame by frame: which button is lit, and for how many frames.
    std::vector<std::pair<int, int>> lit{{game.Lit(), 0}};
    for (int frame = 0; frame < 80; ++frame) {
        game.app->Frames(1);
        EXPECT_LE(game.LitCount(), 1);
        if (game.Lit() == lit.back().first)
            ++lit.back().second;
        else
            lit.emplace_back(game.Lit(), 1);
    }
    const std::vector<std::pair<int, int>> expected{
        {-1, kQuestionFrames - 1}, {0, kOptionFrames},
        {1, kOptionFrames},        {2, kOptionFrames},
        {3, kOptionFrames},        {-1, 80 - kQuestionFrames - 4 * kOptionFrames + 1}};
    EXPECT_EQ(lit, expected);
    EXPECT_EQ(game.Said(), game.Shown())
        << "the question, then the options as the buttons show them";
    EXPECT_EQ(game.LabelText("Canvas/GamePanel/Score"), "Score:0");
}

TEST(ReadAloud, StopsWhenItsQuestionIsNoLongerAsked) {
    struct Case {
        const char* name;
        double seconds;
        void (*interrupt)(ReadingGame&);
        int saidAfter;  // texts said once the reading has had time to end
    };
    const Case cases[] = {
        {"the speaker pressed again: from the question once more", 100,
         [](ReadingGame& g) { g.PressSpeaker(); }, 2 + 5},
        {"the right answer", 100, [](ReadingGame& g) { g.OptionStarting("Right").Click(); }, 2},
        {"a wrong answer", 100, [](ReadingGame& g) { g.OptionStarting("Wrong").Click(); }, 2},
        {"another question shown", 100,
         [](ReadingGame& g) {
             Question other;
             other.questionInfo = u"Another question";
             other.options = {u"A", u"B", u"C", u"D"};
             g.Screen().SetQuestion(other);
         },
         2},
        {"the clock ending the game", 1.65, [](ReadingGame& g) { g.app->Frames(1); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadingGame game({.timeInSeconds = c.seconds});
        game.ChooseCategory(0);
        game.PressSpeaker();
        game.app->Frames(kQuestionFrames + 2);  // 0.2 s into the first option
        ASSERT_EQ(game.Lit(), 0);
        const Color chosen = QuizGame::ColorOf(*game.Option(0).GetComponent<Button>());
        ASSERT_EQ(chosen, test::ReadingCol);
        c.interrupt(game);
        EXPECT_EQ(game.LitCount(), 0) << "no button stays lit";
        EXPECT_EQ(game.Count(std::string("audio stop ") + kSpeaker), 1) << "the option cut short";
        game.app->Frames(100);
        EXPECT_EQ(game.Said().size(), static_cast<std::size_t>(c.saidAfter)) << game.app->Lines();
        EXPECT_EQ(game.LitCount(), 0);
    }
}

TEST(ReadAloud, TheSpeakerIsSilentWhereThereIsNothingToRead) {
    struct Case {
        const char* name;
        void (*before)(ReadingGame&);
    };
    const Case cases[] = {
        {"the question answered", [](ReadingGame& g) { g.OptionStarting("Right").Click(); }},
        {"the game over",
         [](ReadingGame& g) {
             g.OptionStarting("Wrong").Click();
             g.app->Frames(5);
             g.OptionStarting("Wrong").Click();
             g.app->Frames(5);
             g.OptionStarting("Wrong").Click();
         }},
        {"the game waiting on the leave question",
         [](ReadingGame& g) {
             g.app->Find("Canvas/GamePanel/Home")->GetComponent<Button>()->Click();
             ASSERT_TRUE(g.app->Shown("Canvas/LeavePanel"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadingGame game({.leave = true}, 5);
        game.ChooseCategory(0);
        c.before(game);
        game.PressSpeaker();
        game.app->Frames(60);
        EXPECT_TRUE(game.Said().empty()) << game.app->Lines();
    }
}

// The game scene with the table `table` (file contents) and the clips it names.
std::vector<std::string> LoadErrors(const std::string& table,
                                    void (*spoil)(json& scene) = nullptr) {
    QuizGame game({{"quiz/body.json", test::Category("Body parts", 1)}}, {.readAloud = kTable});
    test::ReadAloudTable(game.bundle.Path(), {test::Category("Body parts", 1)}, 1, 1);
    test::WriteFile(game.bundle.Path() / kTable, table);
    if (spoil != nullptr) {
        json scene = test::GameScene({.readAloud = kTable});
        spoil(scene);
        game.bundle.Scene("Game", scene);
    }
    game.app->engine->Scenes().LoadScene(u"Game");
    game.app->Frames(1);
    std::vector<std::string> errors;
    std::istringstream lines(game.app->Lines());
    for (std::string line; std::getline(lines, line);)
        if (const auto at = line.find("log error "); at != std::string::npos)
            errors.push_back(line.substr(at + 10));
    if (!errors.empty()) {
        EXPECT_EQ(game.app->ActiveScene(), "Boot");
    }
    return errors;
}

TEST(ReadAloud, EachBadTableGivesOneClearError) {
    const json good =
        test::ReadAloudTable(test::TempFolder().Path(), {test::Category("Body parts", 1)}, 1, 1);
    struct Case {
        const char* name;
        void (*spoil)(json& table);
        const char* error;  // after the scene's field
    };
    const Case cases[] = {
        {"a text without its clip", [](json& t) { t["clips"].erase(2); },
         "object \"Quiz\", component QuizGameUI: quiz/body.json: category \"Body parts\", "
         "question 1 (\"Body parts question 1\"): quiz/read-aloud.json has no clip that reads "
         "\"Right 1\""},
        {"a clip that is not in the bundle",
         [](json& t) { t["clips"][1]["clip"] = "audio/read/none.wav"; },
         "object \"Quiz\", component QuizGameUI, field \"readAloudClips\": quiz/read-aloud.json: "
         "clip 2 (\"Wrong 1a\"): missing asset \"audio/read/none.wav\""},
        {"a text read twice", [](json& t) { t["clips"][3]["text"] = "Right 1"; },
         "object \"Quiz\", component QuizGameUI, field \"readAloudClips\": quiz/read-aloud.json: "
         "clip 4: \"Right 1\" is read by an earlier clip already"},
        {"a clip without its text", [](json& t) { t["clips"][0].erase("text"); },
         "object \"Quiz\", component QuizGameUI, field \"readAloudClips\": quiz/read-aloud.json: "
         "clip 1: expected {\"text\": TEXT, \"clip\": PATH}"},
        {"an unknown key", [](json& t) { t["clips"][0]["voice"] = "en"; },
         "object \"Quiz\", component QuizGameUI, field \"readAloudClips\": quiz/read-aloud.json: "
         "clip 1: unknown key \"voice\""},
        {"no list of clips", [](json& t) { t = json::array(); },
         "object \"Quiz\", component QuizGameUI, field \"readAloudClips\": quiz/read-aloud.json: "
         "expected {\"clips\": [{\"text\", \"clip\"}, ...]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json table = good;
        c.spoil(table);
        const auto errors = LoadErrors(table.dump(2));
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[0], "scenes/Game.json: " + std::string(c.error));
    }
    EXPECT_TRUE(LoadErrors(good.dump(2)).empty());
}

TEST(ReadAloud, TheSpeakerNeedsBothItsSourceAndItsTable) {
    const json good =
        test::ReadAloudTable(test::TempFolder().Path(), {test::Category("Body parts", 1)}, 1, 1);
    const struct {
        const char* name;
        void (*spoil)(json& scene);
        const char* error;
    } cases[] = {
        {"no table", [](json& s) { s[1]["components"][1].erase("readAloudClips"); },
         "readAloudAudio is given, but no readAloudClips to play on it"},
        {"no source", [](json& s) { s[1]["components"][1].erase("readAloudAudio"); },
         "readAloudClips is given, but no readAloudAudio to play them on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto errors = LoadErrors(good.dump(2), c.spoil);
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[0], "scenes/Game.json: object \"Quiz\", component QuizGameUI: " +
                                 std::string(c.error));
    }
}

}  // namespace
}  // namespace arbook
