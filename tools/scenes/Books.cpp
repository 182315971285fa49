#include "tools/scenes/Books.h"

namespace arbook::scenes {

const std::vector<Book>& Books() {
    // clang-format off
    static const std::vector<Book> books = {
        // prefix  pages      art     title                                               mascot
        {"",     "default", "body", {"The Human Body",  "मानव शरीर"},                    "ui/book-body.png",
         "LangSe", "ARSceEnglish", "ARSHindi", "GameEnglish", "GameHindi", "RealDEng", "RealDHindi",
         "BookC", {"body-parts", "heart-and-lungs", "head-and-senses"}},
        {"Ana",  "Ana",     "ana",  {"Ana's Body Book", "एना की शरीर वाली किताब"},        "ui/mascot-ana.png",
         "AnaLangSelection", "AnaAREnglish", "AnaARHindi", "AnaGameEnglish", "AnaGameHindi",
         "AnaRealDEng", "AnaRealDHin", "AnaBookC", {"bones", "food-journey", "muscles-and-nerves"}},
        {"Dino", "Dino",    "dino", {"Dino's Bones",    "डीनो की हड्डियाँ"},               "ui/mascot-dino.png",
         "DinoLangSel", "", "", "", "", "", "", "DinoBookC", {"dino-bones", "dino-world", "dino-and-me"}},
    };
    // clang-format on
    return books;
}

std::string SceneName(const Book& book, std::string_view kind) {
    return std::string(book.prefix) + std::string(kind);
}

std::string LoadOp(const Book& book, std::string_view kind) {
    if (book.prefix.empty()) return "Load" + std::string(kind);
    if (book.prefix == "Ana") return "AnaLoad" + std::string(kind);
    return "Load" + std::string(book.prefix) + std::string(kind);
}

std::string_view LangSuffix(Lang lang) {
    return lang == Lang::En ? "English" : "Hindi";
}

std::string_view LangDir(Lang lang) {
    return lang == Lang::En ? "en" : "hi";
}

void AddNavigation(Scene& scene) {
    Json loader = Json::object();
    loader["type"] = "SceneLoader";
    Json watcher = Json::object();
    watcher["type"] = "SwapScenes";
    scene.Root(kNavigation).Add(std::move(loader)).Add(std::move(watcher));
}

Binding Navigate(std::string_view op) {
    return {std::string(kNavigation), "SceneLoader", std::string(op)};
}

Node& Canvas(Scene& scene) {
    return scene.Root("Canvas").Add(ImageComponent(palette::Paper));
}

void Title(Node& canvas, std::string_view text, double y, double h) {
    Text(canvas, "Title", {40, y, kCanvasWidth - 80, h}, text, font::Title);
}

void BottomBar(Node& canvas, Words back, Words home, Lang lang, std::string_view backOp,
               bool both) {
    const double y = kCanvasHeight - 190;
    const auto label = [&](Words w) { return both ? w.Both() : std::string(w.In(lang)); };
    if (!backOp.empty())
        MakeButton(canvas, "BackButton", {40, y, 480, 150}, label(back), {Navigate(backOp)},
                   palette::Sky, "ui/back.png");
    MakeButton(canvas, "HomeButton", {backOp.empty() ? 300.0 : 560.0, y, 480, 150}, label(home),
               {Navigate("Homepage")}, palette::Sky, "ui/home.png");
}

void BottomBarWithQuit(Scene& scene, Node& canvas, Lang lang, std::string_view backOp) {
    const double y = kCanvasHeight - 190;
    // Home has the widest label of the three ("मुख्य पन्ना", kept on one line).
    MakeButton(canvas, "BackButton", {40, y, 300, 150}, words::Back.In(lang), {Navigate(backOp)},
               palette::Sky, "ui/back.png");
    MakeButton(canvas, "HomeButton", {360, y, 440, 150}, words::Home.In(lang),
               {Navigate("Homepage")}, palette::Sky, "ui/home.png");
    MakeButton(canvas, "QuitButton", {820, y, 220, 150}, words::Quit.In(lang), {}, palette::Rose);
    const bool hindi = lang == Lang::Hi;
    const std::string type = hindi ? "ConfirmQuitH" : "ConfirmQuit";
    // High on the screen, clear of the band where the window shows a narration's caption.
    Node& panel = Dialog(canvas, "QuitPanel", {90, 420, 900, 600}, palette::Card);
    Text(panel, "Question", {40, 40, 820, 240}, words::LeaveApp.In(lang), font::Heading);
    MakeButton(panel, "YesButton", {40, 360, 390, 170}, words::Yes.In(lang),
               {{"Quit", type, "OnConfirmQuit"}}, palette::Rose);
    MakeButton(panel, "NoButton", {470, 360, 390, 170}, words::No.In(lang),
               {{"Quit", type, "OnCancelQuit"}}, palette::Sky);
    Json quit = Json::object();
    quit["type"] = type;
    quit["quitButton"] = "Canvas/QuitButton";
    quit[hindi ? "confirmationPanelH" : "confirmationPanel"] = "Canvas/QuitPanel";
    scene.Root("Quit").Add(std::move(quit));
}

Node& FeedbackPanel(Node& canvas, Box box, std::string_view form, std::string_view prompt,
                    std::string_view send) {
    Node& panel = Panel(canvas, "FeedbackPanel", box, palette::Mist);
    const double inner = box.w - 40;
    const double promptHeight = box.h - 190;
    Text(panel, "Prompt", {20, 10, inner, promptHeight}, prompt, font::Body);
    const double sendWidth = 300;
    InputField(panel, "FeedbackBox", {20, box.h - 170, inner - sendWidth - 20, 150});
    MakeButton(panel, "SendButton", {box.w - 20 - sendWidth, box.h - 170, sendWidth, 150}, send,
               {{panel.Path(), std::string(form), "Send"}}, palette::Sun, "ui/feedback.png");
    Json component = Json::object();
    component["type"] = std::string(form);
    component["feedback"] = Join(panel.Path(), "FeedbackBox");
    panel.Add(std::move(component));
    return panel;
}

void TellUsButton(Node& canvas, Box box, Lang lang) {
    MakeButton(canvas, "TellUsButton", box, words::TellUs.In(lang),
               {{Join(canvas.Path(), "FeedbackOverlay"), "Panel", "Show"}}, palette::Mint,
               "ui/feedback.png");
}

void FeedbackOverlay(Node& canvas, std::string_view form, std::string_view prompt, Lang lang) {
    // High on the screen, clear of the band where the window shows a narration's caption.
    Node& overlay = Overlay(canvas, "FeedbackOverlay", {40, 300, 1000, 760}, palette::Card);
    FeedbackPanel(overlay, {0, 0, 1000, 560}, form, prompt, words::Send.In(lang));
    MakeButton(overlay, "CloseButton", {250, 590, 500, 150}, words::Close.In(lang),
               {{overlay.Path(), "Panel", "Hide"}}, palette::Sky, "ui/back.png");
}

}  // namespace arbook::scenes
