#pragma once
// A game scene on disk: the menu with its category button template, the question screen with its
// media pieces, four option buttons and three lives, the game-over piece with its retry button,
// and the manager and screen wired to categories written as data files; as a test asks, the
// speaker that reads the question aloud, the way out behind its question, and the notice of a
// game that the clock ended. The scene list starts with an empty "Boot" scene, so a refused game
// scene leaves the app somewhere to stay.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "quiz/QuizGameUI.h"
#include "quiz/QuizManager.h"
#include "tests/support/TestApp.h"
#include "tests/support/Wav.h"

namespace arbook::test {

using nlohmann::json;

inline constexpr Color CorrectCol{0, 1, 0, 1};
inline constexpr Color WrongCol{1, 0.5f, 0, 1};
inline constexpr Color NormalCol{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color ReadingCol{0.2f, 0.4f, 1, 1};

inline json ColorJson(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// TEXT questions "<name> question k", each with one right option "Right k" among three wrong.
inline json Category(const std::string& name, int questionCount) {
    json questions = json::array();
    for (int k = 1; k <= questionCount; ++k) {
        const std::string n = std::to_string(k);
        questions.push_back(
            {{"questionInfo", name + " question " + n},
             {"questionType", "TEXT"},
             {"options",
              {"Wrong " + n + "a", "Right " + n, "Wrong " + n + "b", "Wrong " + n + "c"}},
             {"correctAns", "Right " + n}});
    }
    return {{"categoryName", name}, {"questions", questions}};
}

struct SceneOptions {
    std::vector<std::string> categoryFiles{"quiz/body.json"};
    double timeInSeconds = 100;
    int lives = 3;
    // The table of read-aloud clips (ReadAloudClips) the speaker Canvas/GamePanel/ReadAloud
    // plays from; none: no speaker.
    std::string readAloud{};
    // The back and home buttons of the game panel and Escape, through the LeaveGame on "Leave"
    // and its panel Canvas/LeavePanel: back to "Boot", home to "Home".
    bool leave = false;
    // The game-over piece's Canvas/GameOver/TimeUp, which says quiz/sounds/time-up.wav.
    bool timeUp = false;
};

inline const char* const TimeUpClip = "quiz/sounds/time-up.wav";

inline json Piece(const std::string& name, json components = json::array(),
                  json children = json::array()) {
    return {{"name", name}, {"components", components}, {"children", children}};
}

inline json GameScene(const SceneOptions& options) {
    json lives = json::array();
    json lifeList = json::array();
    for (int i = 0; i < options.lives; ++i) {
        lives.push_back(Piece("Life" + std::to_string(i), {{{"type", "Image"}}}));
        lifeList.push_back("Canvas/GamePanel/Lives/Life" + std::to_string(i));
    }
    json optionButtons = json::array();
    json optionList = json::array();
    for (int k = 0; k < 4; ++k) {
        const std::string path = "Canvas/GamePanel/Options/Option" + std::to_string(k);
        optionButtons.push_back(Piece("Option" + std::to_string(k),
                                      {{{"type", "Image"}}, {{"type", "Button"}, {"image", path}}},
                                      {Piece("Label", {{{"type", "Label"}}})}));
        optionList.push_back(path);
    }
    const std::string templatePath = "Canvas/Templates/CategoryButton";
    json categoryButton = Piece("CategoryButton",
                                {{{"type", "Image"}},
                                 {{"type", "Button"}, {"image", templatePath}},
                                 {{"type", "CategoryBtnScript"},
                                  {"categoryTitleText", templatePath + "/Title"},
                                  {"scoreText", templatePath + "/Result"},
                                  {"btn", templatePath}}},
                                {Piece("Title", {{{"type", "Label"}, {"text", "template"}}}),
                                 Piece("Result", {{{"type", "Label"}}})});
    json templates = Piece("Templates", json::array(), {categoryButton});
    templates["active"] = false;  // the template itself stays out of sight; its copies show

    json gamePanel =
        Piece("GamePanel", json::array(),
              {Piece("Score", {{{"type", "Label"}, {"text", "Score:0"}}}),
               Piece("Timer", {{{"type", "Label"}}}), Piece("Lives", json::array(), lives),
               Piece("Question", {{{"type", "Label"}}}),
               Piece("ImageHolder", json::array(), {Piece("Picture", {{{"type", "Image"}}})}),
               Piece("VideoHolder", json::array(), {Piece("Video", {{{"type", "VideoPlayer"}}})}),
               Piece("Sound", {{{"type", "AudioSource"}}}),
               Piece("Options", json::array(), optionButtons)});
    gamePanel["active"] = false;
    const auto button = [](const std::string& name, const std::string& object,
                           const std::string& component, const std::string& op) {
        return Piece(name,
                     {{{"type", "Button"},
                       {"onClick", {{{"object", object}, {"component", component}, {"op", op}}}}}});
    };
    if (!options.readAloud.empty()) {
        json speaker = button("ReadAloud", "Quiz", "QuizGameUI", "ReadAloud");
        speaker["components"].push_back({{"type", "AudioSource"}});
        gamePanel["children"].push_back(speaker);
    }
    if (options.leave) {
        gamePanel["children"].push_back(button("Back", "Leave", "LeaveGame", "Back"));
        gamePanel["children"].push_back(button("Home", "Leave", "LeaveGame", "Home"));
    }
    json result = {{"type", "QuizResult"},
                   {"quizManager", "Quiz"},
                   {"resultText", "Canvas/GameOver/Result"},
                   {"resultFormat", "{right} of {total}, {score} points"},
                   {"perfectFormat", "All {total} right, {score} points"},
                   {"perfectPiece", "Canvas/GameOver/Star"}};
    json star = Piece("Star", {{{"type", "Image"}}});
    star["active"] = false;
    json gameOver = Piece(
        "GameOver", {result},
        {Piece("Result", {{{"type", "Label"}}}), star,
         Piece("Retry",
               {{{"type", "Button"},
                 {"onClick",
                  {{{"object", "Quiz"}, {"component", "QuizGameUI"}, {"op", "RestryButton"}}}}}})});
    if (options.timeUp) {
        result["timeUpPiece"] = "Canvas/GameOver/TimeUp";
        result["timeUpSound"] = "Canvas/GameOver/TimeUp";
        json timeUp = Piece("TimeUp", {{{"type", "AudioSource"}, {"clip", TimeUpClip}}});
        timeUp["active"] = false;
        gameOver["children"].push_back(timeUp);
        gameOver["components"] = json::array({result});
    }
    gameOver["active"] = false;

    json canvas =
        Piece("Canvas", json::array(),
              {Piece("MainMenu", json::array(), {Piece("Scroll", {{{"type", "ScrollList"}}})}),
               templates, gamePanel, gameOver});
    json roots = json::array();
    if (options.leave) {
        json panel = Piece("LeavePanel", json::array(),
                           {button("Yes", "Leave", "LeaveGame", "OnConfirmLeave"),
                            button("No", "Leave", "LeaveGame", "OnCancelLeave")});
        panel["active"] = false;
        canvas["children"].push_back(panel);
        roots.push_back(Piece("Leave", {{{"type", "LeaveGame"},
                                         {"quizManager", "Quiz"},
                                         {"confirmationPanel", "Canvas/LeavePanel"},
                                         {"backScene", "Boot"},
                                         {"homeScene", "Home"}}}));
    }
    json manager = {{"type", "QuizManager"},
                    {"quizGameUI", "Quiz"},
                    {"quizDataList", options.categoryFiles},
                    {"timeInSeconds", options.timeInSeconds}};
    json screen = {{"type", "QuizGameUI"},
                   {"quizManager", "Quiz"},
                   {"categoryBtnTemplate", templatePath},
                   {"scrollHolder", "Canvas/MainMenu/Scroll"},
                   {"scoreText", "Canvas/GamePanel/Score"},
                   {"timerText", "Canvas/GamePanel/Timer"},
                   {"lifeImageList", lifeList},
                   {"gameOverPanel", "Canvas/GameOver"},
                   {"mainMenu", "Canvas/MainMenu"},
                   {"gamePanel", "Canvas/GamePanel"},
                   {"correctCol", ColorJson(CorrectCol)},
                   {"wrongCol", ColorJson(WrongCol)},
                   {"normalCol", ColorJson(NormalCol)},
                   {"questionImg", "Canvas/GamePanel/ImageHolder/Picture"},
                   {"questionVideo", "Canvas/GamePanel/VideoHolder/Video"},
                   {"questionAudio", "Canvas/GamePanel/Sound"},
                   {"questionInfoText", "Canvas/GamePanel/Question"},
                   {"options", optionList}};
    if (!options.readAloud.empty()) {
        screen["readAloudAudio"] = "Canvas/GamePanel/ReadAloud";
        screen["readAloudClips"] = options.readAloud;
        screen["readingCol"] = ColorJson(ReadingCol);
    }
    roots.insert(roots.begin(), {canvas, Piece("Quiz", {manager, screen})});
    return roots;
}

// The read-aloud table for `categories` with a clip a text, `questionSeconds` long for a
// question and `optionSeconds` for an option, written into `bundle`; returns the table.
inline json ReadAloudTable(const std::filesystem::path& bundle, const std::vector<json>& categories,
                           double questionSeconds, double optionSeconds) {
    json clips = json::array();
    std::set<std::string> said;
    const auto add = [&](const std::string& text, double seconds) {
        if (!said.insert(text).second) return;
        const std::string clip = "audio/read/" + std::to_string(clips.size() + 1) + ".wav";
        WriteSilentWav(bundle / clip, seconds);
        clips.push_back({{"text", text}, {"clip", clip}});
    };
    for (const json& category : categories)
        for (const json& question : category["questions"]) {
            add(question["questionInfo"], questionSeconds);
            for (const json& option : question["options"]) add(option, optionSeconds);
        }
    return {{"clips", clips}};
}

// The app in the game scene, with the helpers a player's moves need.
class QuizGame {
  public:
    // Writes the bundle; Load() then enters the game scene.
    explicit QuizGame(const std::vector<std::pair<std::string, json>>& files,
                      const SceneOptions& options = {}, SettingsMap stored = {}) {
        for (const auto& [file, data] : files) WriteFile(bundle.Path() / file, data.dump(2));
        bundle.Scene("Boot", json::array());
        bundle.Scene("Game", GameScene(options));
        if (options.leave) bundle.Scene("Home", json::array());
        if (options.timeUp) WriteSilentWav(bundle.Path() / TimeUpClip, 1.0);
        app = std::make_unique<TestApp>(bundle.Path(), std::move(stored));
    }

    // Loads the game scene and runs its start steps.
    void Load() {
        app->engine->Scenes().LoadScene(u"Game");
        app->Frames(2);
        ASSERT_EQ(app->ActiveScene(), "Game") << app->Lines();
    }

    QuizManager& Manager() const { return *app->Find("Quiz")->GetComponent<QuizManager>(); }
    QuizGameUI& Screen() const { return *app->Find("Quiz")->GetComponent<QuizGameUI>(); }
    Object& Scroll() const { return *app->Find("Canvas/MainMenu/Scroll"); }
    void ChooseCategory(std::size_t index) const {
        Scroll().Child(index).GetComponent<Button>()->Click();
    }

    std::string LabelText(const std::string& path) const {
        return ToUtf8(app->Find(path)->GetComponent<Label>()->GetText());
    }
    std::string QuestionShown() const { return LabelText("Canvas/GamePanel/Question"); }
    Object& Option(std::size_t k) const { return app->Find("Canvas/GamePanel/Options")->Child(k); }
    // The option button whose name starts with `prefix` ("Right" or "Wrong").
    Button& OptionStarting(const std::string& prefix) const {
        for (std::size_t k = 0; k < 4; ++k)
            if (ToUtf8(Option(k).Name()).starts_with(prefix))
                return *Option(k).GetComponent<Button>();
        throw std::logic_error("no option starting with " + prefix);
    }
    static Color ColorOf(const Button& button) { return button.ButtonImage()->GetColor(); }
    Color LifeColor(int i) const {
        return app->Find("Canvas/GamePanel/Lives/Life" + std::to_string(i))
            ->GetComponent<Image>()
            ->GetColor();
    }
    bool GameOver() const { return app->Shown("Canvas/GameOver"); }
    int Stored(const std::u16string& key) const { return app->settings.GetInt(key, -1); }
    // How often the transcript holds `fragment`.
    int Count(const std::string& fragment) const {
        const std::string lines = app->Lines();
        int count = 0;
        for (auto at = lines.find(fragment); at != std::string::npos;
             at = lines.find(fragment, at + 1))
            ++count;
        return count;
    }

    TestBundle bundle;
    std::unique_ptr<TestApp> app;
};

}  // namespace arbook::test
