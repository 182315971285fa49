#pragma once
// The three bundled books, the two languages, and what every scene kind shares: the texts in
// both languages side by side, the scene names and the scene loader's operations.

#include <string>
#include <string_view>
#include <vector>

#include "tools/scenes/Builder.h"

namespace arbook::scenes {

enum class Lang { En, Hi };

struct Words {
    std::string_view en;
    std::string_view hi;
    std::string_view In(Lang lang) const { return lang == Lang::En ? en : hi; }
    // Both languages on one line, for the screens that come before a language is chosen; each
    // language's words kept together, so that the line breaks only between the languages.
    std::string Both() const {
        return KeepTogether(en) + std::string(kNoBreak) + std::string(kBetweenLanguages) + " " +
               KeepTogether(hi);
    }
};

struct Book {
    std::string_view prefix;     // of the book's scene names: "", "Ana", "Dino"
    std::string_view pagesBook;  // the book's name in pages.json
    std::string_view art;        // ui/book-<art>.png, ui/dilemma-<art>.png
    Words title;
    std::string_view mascot;  // a picture for the book's screens
    // Feedback form classes; empty where the book has none for that kind of scene.
    std::string_view languageForm, arFormEn, arFormHi, gameFormEn, gameFormHi, dilemmaFormEn,
        dilemmaFormHi, bookCForm;
    std::vector<std::string_view> quizzes;  // quiz/<en|hi>/<name>.json
};

const std::vector<Book>& Books();

// The scene name of a kind of scene of a book, e.g. "AnaGameSceneHindi".
std::string SceneName(const Book& book, std::string_view kind);
// The scene loader's operation that loads it: Load..., AnaLoad..., LoadDino...
std::string LoadOp(const Book& book, std::string_view kind);
std::string_view LangSuffix(Lang lang);  // "English", "Hindi"
std::string_view LangDir(Lang lang);     // "en", "hi"

// The navigation object of every scene: the scene loader and the advance key's watcher.
inline constexpr std::string_view kNavigation = "Navigation";
void AddNavigation(Scene& scene);
Binding Navigate(std::string_view op);

// The canvas of a screen on paper-coloured ground.
Node& Canvas(Scene& scene);
// Tells the window in which language a screen of one language speaks.
void SpeaksLanguage(Node& canvas, Lang lang);
// The title line at the top of a screen.
void Title(Node& canvas, std::string_view text, double y = 40, double h = 120);
// The bottom bar: a back button to `backOp` (none when empty) and a home button.
void BottomBar(Node& canvas, Words back, Words home, Lang lang, std::string_view backOp,
               bool both = false);
// The bottom bar with a quit button beside back and home: the quit button shows a confirmation
// panel in the scene's language (ConfirmQuit on English screens, ConfirmQuitH on Hindi ones).
void BottomBarWithQuit(Scene& scene, Node& canvas, Lang lang, std::string_view backOp);
// A one-answer feedback panel of form class `form`; `prompt` and `send` in one or both languages.
// Sending empties the box and puts a thank-you notice, "ThankYou", in the panel's place, in the
// language of its send button, until its OK brings the panel back (and runs `afterOk`).
Node& FeedbackPanel(Node& canvas, Box box, std::string_view form, std::string_view prompt,
                    std::string_view send, const std::vector<Binding>& afterOk = {});
// The same panel over the screen, opened by the "Tell us" button at `box` and closed by its own
// close button, or by the notice's OK: for screens whose middle belongs to the camera's page. The
// overlay comes after the screen's other widgets, so that its sheet lies over them all.
void TellUsButton(Node& canvas, Box box, Lang lang);
void FeedbackOverlay(Node& canvas, std::string_view form, std::string_view prompt, Lang lang);
// A sent form's notice at `box`, hidden until the form's onSent shows it: a thank-you and what
// became of the answers (`said`), in `lang` or, with `both`, in both languages; its OK hides it
// and runs `ok`.
Node& SentNotice(Node& parent, Box box, Words said, Lang lang, bool both,
                 const std::vector<Binding>& ok);
// Gives an object a Panel, so that bindings can hide and show it.
Node& Openable(Node& node);
// A form's onSent: hides `shown` (objects with a Panel) and shows `notice` in their place.
std::vector<Binding> ShowInstead(std::string_view notice, const std::vector<std::string>& shown);
// The line that says the browser could not be opened, at `box`: hidden until the link or the
// sign-in panel `component` (whose messageTxt and cannotOpenMessage it sets) shows it. In both
// languages, as the screens that open a browser come before a language is chosen.
void CannotOpenLine(Node& parent, Box box, double size, Json& component);

// Two lines, English above Hindi, for the screens that come before a language is chosen.
std::string TwoLines(Words words);
// The background music, kept alive across scene loads by its keeper.
void AddMusic(Scene& scene);
// The registration form on `panel` from `y` down: the parent's or guardian's name, mobile number
// and city with their status lines, and the proceed button, which sends the form and then runs
// `then`. Returns the height it takes.
double RegistrationForm(Node& panel, double y, const std::vector<Binding>& then);

// Every scene of the bundle, in the scene list's order.
struct SceneFile {
    std::string name;
    std::vector<std::string> aliases;
    Json json;
};

SceneFile Gate();
SceneFile Home();
SceneFile LanguageSelection(const Book& book);
SceneFile ARScene(const Book& book, Lang lang, const Json& pages);
SceneFile GameScene(const Book& book, Lang lang);
SceneFile RealDilemma(const Book& book, Lang lang);
SceneFile GoogleLogin(const Book& book, bool test);
SceneFile RealLogin(const Book& book);
SceneFile BookC(const Book& book);

// Words every screen uses.
namespace words {
// clang-format off
inline constexpr Words Back     {"Back",             "वापस"};
inline constexpr Words Home     {"Home",             "मुख्य पन्ना"};
inline constexpr Words Send     {"Send",             "भेजो"};
inline constexpr Words TellUs   {"Tell us",          "राय दो"};
inline constexpr Words Ok       {"OK",               "ठीक है"};
inline constexpr Words Thanks   {"Thank you!",       "धन्यवाद!"};
inline constexpr Words OnItsWay {"Your answer is on its way.", "तुम्हारा जवाब भेजा जा रहा है।"};
inline constexpr Words CannotOpen {"The web browser could not be opened.", "वेब ब्राउज़र नहीं खुल सका।"};
inline constexpr Words Close    {"Close",            "बंद करें"};
inline constexpr Words Quit     {"Quit",             "ऐप से बाहर जाओ"};
inline constexpr Words Yes      {"Yes",              "हाँ"};
inline constexpr Words No       {"No",               "नहीं"};
inline constexpr Words LeaveApp {"Leave the app?",   "ऐप बंद करें?"};
inline constexpr Words LogIn    {"Log in",           "लॉग इन"};
inline constexpr Words WhoFills {"A parent or guardian, please fill this in.", "माता-पिता या अभिभावक, कृपया इसे भरें।"};
// clang-format on
}  // namespace words

}  // namespace arbook::scenes
