#include "tools/scenes/Books.h"

namespace arbook::scenes {

const std::vector<Book>& Books() {
    // clang-format off
    static const std::vector<Book> books = {
        // prefix  pages      art     title                                               mascot
        {"",     "default", "body", {"The Human Body",  "मानव शरीर"},                    "ui/book-body.png",
         "LangSe", "ARSceEnglish", "ARSHindi", "GameEnglish", "GameHindi", "RealDEng", "RealDHindi",
         "BookC", {"body-parts", "heart-and-lungs", "head-and-senses"}},
        {"Ana",  "Ana",     "ana",  {"Ana's Body Book", "एना की शरीर की किताब"},           "ui/mascot-ana.png",
         "AnaLangSelection", "AnaAREnglish", "AnaARHindi", "AnaGameEnglish", "AnaGameHindi",
         "AnaRealDEng", "AnaRealDHin", "AnaBookC", {"bones", "food-journey", "muscles-and-nerves"}},
        {"Dino", "Dino",    "dino", {"Dino's Bones",    "डीनो की हड्डियाँ"},               "ui/mascot-dino.png",
         "DinoLangSel", "", "", "", "", "", "", "DinoBookC", {"dino-bones", "dino-world", "dino-and-me"}},
    };
    // clang-format on
    return books;
}

// The first book has an empty prefix, so its scene names are the bare kind. A language suffix is
// already part of the kind.
std::string SceneName(const Book& book, std::string_view kind) {
    return std::string(book.prefix) + std::string(kind);
}

// The prefix does not stand in the same place for each book: "ARSceneHindi" gives
// "LoadARSceneHindi", "AnaLoadARSceneHindi" and "LoadDinoARSceneHindi".
std::string LoadOp(const Book& book, std::string_view kind) {
    if (book.prefix.empty()) return "Load" + std::string(kind);
    if (book.prefix == "Ana") return "AnaLoad" + std::string(kind);
    return "Load" + std::string(book.prefix) + std::string(kind);
}

std::string_view LangSuffix(Lang lang) {
    return lang == Lang::En ? "English" : "Hindi";
}

// Serves as a folder name in clip paths and as a key in the page table's titles, so it has to
// match both.
std::string_view LangDir(Lang lang) {
    return lang == Lang::En ? "en" : "hi";
}

// Call it once for a scene, since Root stops the generator on a second object of the same name.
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

void SpeaksLanguage(Node& canvas, Lang lang) {
    Json language = Json::object();
    language["type"] = "ScreenLanguage";
    language["language"] = LangDir(lang);
    canvas.Add(std::move(language));
}

void Title(Node& canvas, std::string_view text, double y, double h) {
    Text(canvas, "Title", {40, y, kCanvasWidth - 80, h}, text, font::Title);
}

void BottomBar(Node& canvas, Words back, Words home, Lang lang, std::string_view backOp,
               bool both) {
    const double y = kCanvasHeight - 190;
    // With both set, the labels join the two languages and lang is ignored.
    const auto label = [&](Words w) { return both ? w.Both() : std::string(w.In(lang)); };
    if (!backOp.empty())
        MakeButton(canvas, "BackButton", {40, y, 480, 150}, label(back), {Navigate(backOp)},
                   palette::Sky, "ui/back.png");
    // Beside a back button, home spans 560 to 1040. Alone it spans 300 to 780, centred on 540, the
    // middle of the pair.
    MakeButton(canvas, "HomeButton", {backOp.empty() ? 300.0 : 560.0, y, 480, 150}, label(home),
               {Navigate("Homepage")}, palette::Sky, "ui/home.png");
}

void BottomBarWithQuit(Scene& scene, Node& canvas, Lang lang, std::string_view backOp) {
    const double y = kCanvasHeight - 190;
    // Home has the widest label of the three ("मुख्य पन्ना", kept on one line) after the Hindi
    // Quit's ("ऐप से बाहर जाओ", on two lines), which has no icon; smaller icons than the other
    // bars' leave the three labels their room.
    constexpr double kIcon = 100;
    MakeButton(canvas, "BackButton", {40, y, 280, 150}, words::Back.In(lang), {Navigate(backOp)},
               palette::Sky, "ui/back.png", kIcon);
    MakeButton(canvas, "HomeButton", {340, y, 420, 150}, words::Home.In(lang),
               {Navigate("Homepage")}, palette::Sky, "ui/home.png", kIcon);
    MakeButton(canvas, "QuitButton", {780, y, 260, 150}, words::Quit.In(lang), {}, palette::Rose);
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

namespace {

// A panel speaks the language of its send button.
struct Speech {
    Lang lang;
    bool both;
    std::string Say(Words words) const {
        return both ? TwoLines(words) : std::string(words.In(lang));
    }
};

Speech SpeechOf(std::string_view send, const std::string& where) {
    if (send == TwoLines(words::Send)) return {Lang::En, true};
    if (send == words::Send.en) return {Lang::En, false};
    if (send == words::Send.hi) return {Lang::Hi, false};
    Fail(where, "a send button in no language of the books: \"" + std::string(send) + "\"");
}

// The ground of the line that says the browser could not be opened: warm, not alarming.
constexpr Colour kNoticeGround{1, 0.9, 0.87};

}  // namespace

Node& Openable(Node& node) {
    Json openable = Json::object();
    openable["type"] = "Panel";
    return node.Add(std::move(openable));
}

std::vector<Binding> ShowInstead(std::string_view notice, const std::vector<std::string>& shown) {
    std::vector<Binding> bindings;
    for (const std::string& path : shown) bindings.push_back({path, "Panel", "Hide"});
    bindings.push_back({std::string(notice), "Panel", "Show"});
    return bindings;
}

Node& SentNotice(Node& parent, Box box, Words said, Lang lang, bool both,
                 const std::vector<Binding>& ok) {
    const Speech speech{lang, both};
    // Over what holds the form, as every overlay is: a sheet nothing shows through, with the notice
    // on a card in the form's place.
    Node& notice = Overlay(parent, "ThankYou", box, palette::Mist);
    std::vector<Binding> onOk = {{notice.Path(), "Panel", "Hide"}};
    onOk.insert(onOk.end(), ok.begin(), ok.end());
    if (box.h >= 600) {
        // A whole screen's form: the notice stands in its middle.
        Picture(notice, "Picture", {(box.w - 240) / 2, 60, 240, 240}, "ui/feedback.png");
        Text(notice, "Thanks", {20, 330, box.w - 40, 220}, speech.Say(words::Thanks), font::Title);
        Text(notice, "Said", {20, 560, box.w - 40, 220}, speech.Say(said), font::Body);
        MakeButton(notice, "OkButton", {(box.w - 440) / 2, 820, 440, 160}, speech.Say(words::Ok),
                   onOk, palette::Sun);
        return notice;
    }
    // In a panel's place: the thanks where its prompt was, the OK where its send button was, so
    // that a second press on send meets OK and sends nothing.
    const double inner = box.w - 40;
    const double okWidth = 300;
    Text(notice, "Thanks", {20, 10, inner, box.h - 190},
         both ? words::Thanks.Both() : std::string(words::Thanks.In(lang)), font::Title);
    Text(notice, "Said", {20, box.h - 170, inner - okWidth - 20, 150}, speech.Say(said),
         both ? font::Small : font::Body);
    MakeButton(notice, "OkButton", {box.w - 20 - okWidth, box.h - 170, okWidth, 150},
               speech.Say(words::Ok), onOk, palette::Sun);
    return notice;
}

Node& FeedbackPanel(Node& canvas, Box box, std::string_view form, std::string_view prompt,
                    std::string_view send, const std::vector<Binding>& afterOk) {
    Node& panel = Openable(Panel(canvas, "FeedbackPanel", box, palette::Mist));
    const Speech speech = SpeechOf(send, panel.Path());
    const double inner = box.w - 40;
    const double promptHeight = box.h - 190;
    Text(panel, "Prompt", {20, 10, inner, promptHeight}, prompt, font::Body);
    const double sendWidth = 300;
    InputField(panel, "FeedbackBox", {20, box.h - 170, inner - sendWidth - 20, 150});
    MakeButton(panel, "SendButton", {box.w - 20 - sendWidth, box.h - 170, sendWidth, 150}, send,
               {{panel.Path(), std::string(form), "Send"}}, palette::Sun, "ui/feedback.png");
    // Back from the notice: the panel, with what the screen adds.
    std::vector<Binding> back = {{panel.Path(), "Panel", "Show"}};
    back.insert(back.end(), afterOk.begin(), afterOk.end());
    const Node& thanks = SentNotice(canvas, box, words::OnItsWay, speech.lang, speech.both, back);
    Json component = Json::object();
    component["type"] = std::string(form);
    component["feedback"] = Join(panel.Path(), "FeedbackBox");
    // A parent sees the answer go, and the emptied box sends it no second time.
    component["clearBoxes"] = true;
    component["onSent"] = Bindings(ShowInstead(thanks.Path(), {panel.Path()}));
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
    const std::vector<Binding> close = {{overlay.Path(), "Panel", "Hide"}};
    const Node& panel =
        FeedbackPanel(overlay, {0, 0, 1000, 560}, form, prompt, words::Send.In(lang), close);
    // Closed with the notice showing, the overlay opens again on the form.
    MakeButton(overlay, "CloseButton", {250, 590, 500, 150}, words::Close.In(lang),
               {{Join(overlay.Path(), "ThankYou"), "Panel", "Hide"},
                {panel.Path(), "Panel", "Show"},
                close[0]},
               palette::Sky, "ui/back.png");
}

void CannotOpenLine(Node& parent, Box box, double size, Json& component) {
    const std::string text = TwoLines(words::CannotOpen);
    Node& line = parent.Child("CannotOpen", box).Inactive();
    if (size < font::Small || TextHeight(text, size, box.w) > box.h)
        Fail(line.Path(), "the line does not fit its box at " + std::to_string(size) + " px");
    line.Add(ImageComponent(kNoticeGround)).Add(LabelComponent("", size));
    component["messageTxt"] = line.Path();
    component["cannotOpenMessage"] = text;
}

}  // namespace arbook::scenes
