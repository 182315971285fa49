// A book's quiz in one language: the category menu, the game panel with lives, score, clock,
// the question with its speaker button, its picture, sound or video, four options, back and home
// behind a "leave the game?" question, and the end panel with the result.
#include "tools/scenes/Books.h"

namespace arbook::scenes {
namespace {

// clang-format off
constexpr Words kQuiz      {"Quiz",                                 "प्रश्नोत्तरी"};
constexpr Words kPick      {"Pick a quiz",                          "कोई प्रश्नोत्तरी चुनो"};
constexpr Words kScore     {"Score:",                               "अंक:"};
constexpr Words kFinished  {"Quiz finished!",                       "प्रश्नोत्तरी पूरी हुई!"};
constexpr Words kResult    {"You got {right} of {total} right!",    "तुमने {total} में से {right} सही किए!"};
constexpr Words kPerfect   {"Perfect! All {total} right!",          "शाबाश! सभी {total} सही!"};
constexpr Words kAgain     {"Play again",                           "फिर से खेलो"};
constexpr Words kLiked     {"How did you like the quiz?",           "तुम्हें प्रश्नोत्तरी कैसी लगी?"};
constexpr Words kLeave     {"Leave the game?",                      "खेल छोड़ना है?"};
constexpr Words kLeaveYes  {"Yes, leave",                           "हाँ, छोड़ो"};
constexpr Words kLeaveNo   {"No, keep playing",                     "नहीं, खेलते रहो"};
// The same words as the clip audio/<en|hi>/quiz/time-up.wav of narrations.tsv speaks.
constexpr Words kTimeUp    {"Time's up!",                           "समय खत्म हो गया!"};
// clang-format on

// Long enough for a five-year-old who cannot read yet: listening to every question and its
// options once takes up to 86 s of a category (the Hindi "Dino and Me"), and then each of the
// eight answers needs its moment to look, think and point.
constexpr double kGameSeconds = 180;

constexpr Box kCategories{90, 350, 900, 560};
constexpr Colour kOption{0.93, 0.93, 0.97};
constexpr Colour kLifeLeft{0.3, 0.78, 0.42};
constexpr Colour kReading{1, 0.9, 0.55};

Json AudioSourceJson(std::string_view clip = {}) {
    Json sound = Json::object();
    sound["type"] = "AudioSource";
    if (!clip.empty()) sound["clip"] = std::string(clip);
    return sound;
}

}  // namespace

SceneFile GameScene(const Book& book, Lang lang) {
    const std::string kind = "GameScene" + std::string(LangSuffix(lang));
    Scene scene(SceneName(book, kind));
    Node& canvas = Canvas(scene);
    SpeaksLanguage(canvas, lang);

    Node& menu = canvas.Fill("MainMenu");
    Text(menu, "Title", {40, 30, 1000, 200},
         std::string(book.title.In(lang)) + " · " + std::string(kQuiz.In(lang)), font::Title);
    Text(menu, "Prompt", {40, 240, 1000, 90}, kPick.In(lang), font::Heading);
    ScrollList(menu, "Categories", kCategories, 32);
    Picture(menu, "Picture", {390, 950, 300, 300}, "ui/quiz.png");
    const std::string_view form = lang == Lang::En ? book.gameFormEn : book.gameFormHi;
    if (!form.empty())
        FeedbackPanel(menu, {40, 1390, 1000, 320}, form, kLiked.In(lang), words::Send.In(lang));
    BottomBar(menu, words::Back, words::Home, lang, LoadOp(book, "LanguageSelection"));

    Node& game = canvas.Fill("GamePanel").Inactive();
    Node& lives = game.Fill("Lives");
    // A life left is a green heart; the screen turns a lost one red.
    for (int i = 0; i < 3; ++i)
        lives.Child("Life" + std::to_string(i + 1), {40 + i * 110.0, 40, 100, 100})
            .Add(ImageComponent(kLifeLeft, "ui/life.png"));
    Text(game, "Score", {370, 40, 320, 100}, std::string(kScore.In(lang)) + " 0", font::Button);
    // Clear of the window's sound button in the top right corner.
    Text(game, "Timer", {700, 40, 250, 100}, "00:00", font::Button);
    Text(game, "Question", {40, 170, 840, 260}, "", font::Heading);
    // Beside the question, for a child who cannot read it: the question and its options aloud.
    IconButton(game, "ReadAloudButton", {900, 230, 140, 140}, "ui/read-aloud.png",
               {{"QuizScreen", "QuizGameUI", "ReadAloud"}})
        .Add(AudioSourceJson());
    // One holder for the three media, so a text question hides whichever the last one showed.
    Node& media = game.Child("Media", {190, 450, 700, 560}).Inactive();
    media.Fill("Picture").Add(ImageComponent(palette::Card));
    Json video = Json::object();
    video["type"] = "VideoPlayer";
    media.Fill("Video").Inactive().Add(std::move(video));
    media.Child("Sound", {150, 80, 400, 400})
        .Inactive()
        .Add(ImageComponent(palette::Card, "ui/speaker.png"))
        .Add(AudioSourceJson());
    Node& options = game.Child("Options", {0, 1060, kCanvasWidth, 620});
    std::vector<std::string> optionPaths;
    for (int i = 0; i < 4; ++i) {
        const std::string name = "Option" + std::to_string(i + 1);
        MakeButton(options, name, {i % 2 == 0 ? 40.0 : 560.0, i < 2 ? 0.0 : 320.0, 480, 290}, "",
                   {}, kOption);
        optionPaths.push_back(Join(options.Path(), name));
    }
    // The bottom bar of the other screens; in a game it asks first.
    const double barY = kCanvasHeight - 190;
    MakeButton(game, "BackButton", {40, barY, 480, 150}, words::Back.In(lang),
               {{"Leave", "LeaveGame", "Back"}}, palette::Sky, "ui/back.png");
    MakeButton(game, "HomeButton", {560, barY, 480, 150}, words::Home.In(lang),
               {{"Leave", "LeaveGame", "Home"}}, palette::Sky, "ui/home.png");

    // Over the whole game, so that no question or option of it shows around the end.
    Node& over = Panel(canvas, "GameOverPanel", {0, 0, kCanvasWidth, kCanvasHeight}, palette::Shade)
                     .Inactive();
    Text(over, "Title", {120, 330, 840, 120}, kFinished.In(lang), font::Title);
    Picture(over, "Perfect", {340, 470, 400, 400}, "ui/perfect.png").Inactive();
    // In the perfect picture's place, which a game that the clock ended never shows.
    Node& timeUp = over.Child("TimeUp", {140, 470, 800, 410}).Inactive();
    Picture(timeUp, "Clock", {250, 0, 300, 300}, "ui/time-up.png");
    Text(timeUp, "Label", {0, 300, 800, 110}, kTimeUp.In(lang), font::Title);
    timeUp.Add(AudioSourceJson("audio/" + std::string(LangDir(lang)) + "/quiz/time-up.wav"));
    Text(over, "Result", {120, 900, 840, 260}, "", font::Heading);
    MakeButton(over, "RetryButton", {240, 1200, 600, 160}, kAgain.In(lang),
               {{"QuizScreen", "QuizGameUI", "RestryButton"}}, palette::Sun, "ui/star.png");
    MakeButton(over, "HomeButton", {240, 1390, 600, 160}, words::Home.In(lang),
               {Navigate("Homepage")}, palette::Sky, "ui/home.png");
    Json result = Json::object();
    result["type"] = "QuizResult";
    result["quizManager"] = "QuizManager";
    result["resultText"] = Join(over.Path(), "Result");
    result["resultFormat"] = std::string(kResult.In(lang));
    result["perfectFormat"] = std::string(kPerfect.In(lang));
    result["perfectPiece"] = Join(over.Path(), "Perfect");
    result["timeUpPiece"] = timeUp.Path();
    result["timeUpSound"] = timeUp.Path();
    over.Add(std::move(result));

    // Over the whole game, which waits while it is asked: a sheet nothing shows through.
    Node& leave = canvas.Fill("LeavePanel").Inactive().Add(ImageComponent(palette::Sheet));
    Node& card = Panel(leave, "Card", {90, 560, 900, 760}, palette::Card);
    Text(card, "Question", {40, 40, 820, 200}, kLeave.In(lang), font::Title);
    MakeButton(card, "YesButton", {100, 300, 700, 180}, kLeaveYes.In(lang),
               {{"Leave", "LeaveGame", "OnConfirmLeave"}}, palette::Rose, "ui/back.png");
    MakeButton(card, "NoButton", {100, 520, 700, 180}, kLeaveNo.In(lang),
               {{"Leave", "LeaveGame", "OnCancelLeave"}}, palette::Mint, "ui/quiz.png");

    // The category button's template, laid out for the list its copies go to.
    Node& templates = scene.Root("Templates", kCategories.w, kCategories.h).Inactive();
    Node& button = Panel(templates, "CategoryButton", {0, 0, kCategories.w, 150}, palette::Sun);
    Json click = Json::object();
    click["type"] = "Button";
    click["image"] = button.Path();
    button.Add(std::move(click));
    Text(button, "Title", {20, 0, 640, 150}, "", font::Button);
    Text(button, "Score", {680, 0, 200, 150}, "", font::Button);
    Json category = Json::object();
    category["type"] = "CategoryBtnScript";
    category["categoryTitleText"] = "Templates/CategoryButton/Title";
    category["scoreText"] = "Templates/CategoryButton/Score";
    category["btn"] = "Templates/CategoryButton";
    button.Add(std::move(category));

    Json ui = Json::object();
    ui["type"] = "QuizGameUI";
    ui["quizManager"] = "QuizManager";
    ui["categoryBtnTemplate"] = "Templates/CategoryButton";
    ui["scrollHolder"] = "Canvas/MainMenu/Categories";
    ui["scoreText"] = "Canvas/GamePanel/Score";
    ui["timerText"] = "Canvas/GamePanel/Timer";
    ui["lifeImageList"] = {"Canvas/GamePanel/Lives/Life1", "Canvas/GamePanel/Lives/Life2",
                           "Canvas/GamePanel/Lives/Life3"};
    ui["gameOverPanel"] = "Canvas/GameOverPanel";
    ui["mainMenu"] = "Canvas/MainMenu";
    ui["gamePanel"] = "Canvas/GamePanel";
    ui["correctCol"] = ColourJson(palette::Mint);
    ui["wrongCol"] = ColourJson(palette::Rose);
    ui["normalCol"] = ColourJson(kOption);
    ui["questionImg"] = "Canvas/GamePanel/Media/Picture";
    ui["questionVideo"] = "Canvas/GamePanel/Media/Video";
    ui["questionAudio"] = "Canvas/GamePanel/Media/Sound";
    ui["questionInfoText"] = "Canvas/GamePanel/Question";
    ui["options"] = optionPaths;
    ui["readAloudAudio"] = "Canvas/GamePanel/ReadAloudButton";
    // Written from the categories by tools/read-aloud, beside the lines that speak its clips.
    ui["readAloudClips"] = "quiz/read-aloud-" + std::string(LangDir(lang)) + ".json";
    ui["readingCol"] = ColourJson(kReading);
    scene.Root("QuizScreen").Add(std::move(ui));

    Json manager = Json::object();
    manager["type"] = "QuizManager";
    manager["quizGameUI"] = "QuizScreen";
    Json quizzes = Json::array();
    for (const std::string_view quiz : book.quizzes)
        quizzes.push_back("quiz/" + std::string(LangDir(lang)) + "/" + std::string(quiz) + ".json");
    manager["quizDataList"] = std::move(quizzes);
    manager["timeInSeconds"] = kGameSeconds;
    // A space between the prefix and the number, in both languages.
    manager["scorePrefix"] = std::string(kScore.In(lang)) + " ";
    scene.Root("QuizManager").Add(std::move(manager));

    Json way = Json::object();
    way["type"] = "LeaveGame";
    way["quizManager"] = "QuizManager";
    way["confirmationPanel"] = leave.Path();
    way["backScene"] = SceneName(book, "LanguageSelection");
    way["homeScene"] = "Homepage";
    scene.Root("Leave").Add(std::move(way));
    AddNavigation(scene);
    return {scene.Name(), {}, scene.ToJson()};
}

}  // namespace arbook::scenes
