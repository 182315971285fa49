// A book's language selection: its AR, quiz and dilemma scenes in English and in Hindi side by
// side, the login, Google sign-in and book questions scenes, and the book's feedback form.
#include "tools/scenes/Books.h"

namespace arbook::scenes {
namespace {

// clang-format off
constexpr Words kLanguage    {"English",            "हिंदी"};
constexpr Words kMagicPages  {"Magic pages",        "जादुई पन्ने"};
constexpr Words kQuiz        {"Quiz",               "प्रश्नोत्तरी"};
constexpr Words kDilemma     {"What would you do?", "तुम्हें क्या करना चाहिए?"};
constexpr Words kLogIn       {"Log in",             "लॉग इन"};
constexpr Words kGoogle      {"Google",             "गूगल"};
constexpr Words kQuestions   {"Questions",          "सवाल"};
constexpr Words kTellUs      {"Tell us what you think", "अपनी राय बताओ"};
// clang-format on

struct Choice {
    std::string_view kind;
    Words label;
    std::string_view icon;
};

}  // namespace

SceneFile LanguageSelection(const Book& book) {
    Scene scene(SceneName(book, "LanguageSelection"));
    Node& canvas = Canvas(scene);
    Picture(canvas, "Mascot", {40, 30, 220, 220}, book.mascot);
    Text(canvas, "Title", {280, 30, 760, 220}, TwoLines(book.title), font::Title);

    const Choice perLanguage[] = {{"ARScene", kMagicPages, "ui/ar.png"},
                                  {"GameScene", kQuiz, "ui/quiz.png"},
                                  {"RealDilemma", kDilemma, "ui/dilemma.png"}};
    for (const Lang lang : {Lang::En, Lang::Hi}) {
        const double x = lang == Lang::En ? 40 : 560;
        Text(canvas, std::string(LangSuffix(lang)) + "Heading", {x, 270, 480, 95},
             kLanguage.In(lang), font::Heading);
        double y = 380;
        for (const Choice& choice : perLanguage) {
            const std::string kind = std::string(choice.kind) + std::string(LangSuffix(lang));
            MakeButton(canvas, kind + "Button", {x, y, 480, 150}, choice.label.In(lang),
                       {Navigate(LoadOp(book, kind))}, palette::Sun, choice.icon);
            y += 170;
        }
    }
    // Two a row, the last one across; the developers' sign-in test is under "For grown-ups"
    // at home, not here.
    const Choice shared[] = {{"RealLogin", kLogIn, "ui/login.png"},
                             {"GoogleLogin", kGoogle, "ui/google.png"},
                             {"BookC", kQuestions, "ui/feedback.png"}};
    for (std::size_t i = 0; i < std::size(shared); ++i) {
        const Choice& choice = shared[i];
        const Box box =
            i < 2 ? Box{i == 0 ? 40.0 : 560.0, 900, 480, 160} : Box{40, 1080, 1000, 160};
        MakeButton(canvas, std::string(choice.kind) + "Button", box, TwoLines(choice.label),
                   {Navigate(LoadOp(book, choice.kind))}, palette::Sky, choice.icon);
    }
    FeedbackPanel(canvas, {40, 1270, 1000, 330}, book.languageForm, TwoLines(kTellUs),
                  TwoLines(words::Send));
    BottomBar(canvas, words::Back, words::Home, Lang::En, "", true);
    AddNavigation(scene);
    return {scene.Name(), {}, scene.ToJson()};
}

}  // namespace arbook::scenes
