// The home screen: the three books, our website, quit, and "For grown-ups" with log out, start
// over and the developers' screens. It comes before any language choice, so every text is in
// both languages.
#include "tools/scenes/Books.h"

namespace arbook::scenes {
namespace {

// clang-format off
constexpr Words kChoose      {"Choose a book",          "किताब चुनो"};
constexpr Words kWebsite     {"Our website",            "हमारी वेबसाइट"};
// Names the button that opens the panel and is also the panel's title. The consent text of the
// gate quotes it in both languages, so a new wording has to be changed there as well.
constexpr Words kGrownUps    {"For grown-ups",          "बड़ों के लिए"};
// The buttons' names kept whole: "Start\u00A0over", "फिर\u00A0से\u00A0शुरू".
constexpr Words kGrownUpsSay {"Log\u00A0out: the next reader logs in again. Start\u00A0over: the app deletes what it keeps on this device and begins anew.",
                              "लॉग\u00A0आउट: अगला पाठक फिर से लॉग\u00A0इन करेगा। फिर\u00A0से\u00A0शुरू: ऐप इस डिवाइस पर रखी चीज़ें मिटाकर नए सिरे से शुरू होगा।"};
// kGrownUpsSay explains this button and the next by their names, so the words must stay the same
// in both places.
constexpr Words kLogOut      {"Log out",                "लॉग आउट"};
constexpr Words kStartOver   {"Start over",             "फिर से शुरू करें"};
constexpr Words kDeveloper   {"Developer screens",      "डेवलपर स्क्रीन"};
constexpr Words kDeveloperSay{"For the people who make the app: each book's screen tries the Google sign-in out, and can close the app.",
                              "ऐप बनाने वालों के लिए: हर किताब की स्क्रीन गूगल साइन\u00A0इन को जाँचती है, और ऐप बंद कर सकती है।"};
constexpr Words kClose       {"Close",                  "बंद करें"};
// Lists what the deletion covers and what it spares. The consent text at the gate tells the reader
// the same, so the two must agree.
constexpr Words kDeleteSay   {"This deletes what is kept on this device: the welcome, the login, the quiz results, and the sound and caption settings. A registration or feedback still waiting to be sent stays until the publisher's server receives it.",
                              "यह इस डिवाइस पर रखी ये चीज़ें मिटा देगा: स्वागत, लॉग\u00A0इन, प्रश्नोत्तरी के नतीजे, और आवाज़ व कैप्शन की सेटिंग। भेजे जाने की राह देखता पंजीकरण या राय तब तक रहेगा, जब तक प्रकाशक का सर्वर उसे पा न ले।"};
constexpr Words kDelete      {"Delete and start over",  "मिटाकर फिर से शुरू करें"};
constexpr Words kKeep        {"Keep everything",        "कुछ न मिटाएँ"};
// clang-format on

Json PanelOpener(std::string_view button, std::string_view panel) {
    // Ties a button to the panel that asks the question. The component gets the button's path, so
    // the button itself needs no binding: QuitButton below is made with an empty list.
    Json opener = Json::object();
    opener["type"] = "ConfirmQuit";
    opener["quitButton"] = std::string(button);
    opener["confirmationPanel"] = std::string(panel);
    return opener;
}

}  // namespace

// Places the book menu first and the panels that open over it after, then the root nodes whose
// components the buttons call. The bindings are plain names and paths, so a button may be made
// before the node it calls, but the spelling must match.
SceneFile Home() {
    Scene scene("HomePage");
    AddMusic(scene);
    Node& canvas = Canvas(scene);
    Title(canvas, kChoose.Both(), 40, 110);
    // Paired with Books() by position: the book at index i gets names[i]. Books() may therefore
    // hold at most three, and a change in its order gives the names to other books.
    const char* const names[] = {"DefaultBook", "AnaBook", "DinoBook"};
    double y = 180;
    for (std::size_t i = 0; i < Books().size(); ++i) {
        const Book& book = Books()[i];
        MakeButton(canvas, names[i], {40, y, 1000, 290}, TwoLines(book.title),
                   {Navigate(LoadOp(book, "LanguageSelection"))}, palette::Sun,
                   "ui/book-" + std::string(book.art) + ".png");
        // Buttons 290 high with a gap of 30 start at 180, 500 and 820. The third ends at 1110,
        // just above the row at 1150.
        y += 320;
    }
    MakeButton(canvas, "WebsiteButton", {40, 1150, 480, 170}, TwoLines(kWebsite),
               {{"Website", "URLOpener", "OpenURL"}}, palette::Sky);
    MakeButton(canvas, "QuitButton", {560, 1150, 480, 170}, TwoLines(words::Quit), {},
               palette::Rose);
    MakeButton(canvas, "GrownUpsButton", {40, 1360, 1000, 150}, kGrownUps.Both(),
               {{"Canvas/GrownUpsPanel", "Panel", "Show"}}, palette::Field, "ui/login.png");
    // Made here because CannotOpenLine takes it, and moved into the Website node near the end, so
    // the call has to come before that move.
    Json website = Json::object();
    website["type"] = "URLOpener";
    CannotOpenLine(canvas, {40, 1540, 1000, 150}, font::Body, website);

    Node& quit = Dialog(canvas, "QuitPanel", {90, 660, 900, 600}, palette::Card);
    Text(quit, "Question", {40, 40, 820, 240}, TwoLines(words::LeaveApp), font::Heading);
    // The answers go to the ConfirmQuit component on the Quit root node, the same one that opens
    // this panel.
    MakeButton(quit, "YesButton", {40, 360, 390, 170}, TwoLines(words::Yes),
               {{"Quit", "ConfirmQuit", "OnConfirmQuit"}}, palette::Rose);
    MakeButton(quit, "NoButton", {470, 360, 390, 170}, TwoLines(words::No),
               {{"Quit", "ConfirmQuit", "OnCancelQuit"}}, palette::Sky);

    // Log out and start over run an operation of the gate's component, then load the gate's
    // scene, where the gate's start step shows the login or the consent panel.
    Node& grown = Overlay(canvas, "GrownUpsPanel", {60, 200, 960, 1490}, palette::Card);
    Text(grown, "Title", {30, 30, 900, 110}, kGrownUps.Both(), font::Title);
    Text(grown, "Message", {30, 160, 900, 520},
         std::string(kGrownUpsSay.en) + "\n\n" + std::string(kGrownUpsSay.hi), font::Body);
    MakeButton(grown, "LogoutButton", {130, 700, 700, 150}, kLogOut.Both(),
               {{"Account", "ConsentManager", "OnLogout"}, {"GateLink", "SceneLink", "Load"}},
               palette::Sun);
    // Deletes nothing yet: it only shows ResetPanel, where the deletion has its own button. Log
    // out, above, acts at once.
    MakeButton(grown, "StartOverButton", {130, 880, 700, 150}, kStartOver.Both(),
               {{"Canvas/ResetPanel", "Panel", "Show"}}, palette::Rose);
    MakeButton(grown, "DeveloperButton", {130, 1060, 700, 150}, kDeveloper.Both(),
               {{"Canvas/DeveloperPanel", "Panel", "Show"}}, palette::Mist);
    MakeButton(grown, "CloseButton", {130, 1300, 700, 150}, kClose.Both(),
               {{"Canvas/GrownUpsPanel", "Panel", "Hide"}}, palette::Sky, "ui/back.png");

    Node& reset = Overlay(canvas, "ResetPanel", {60, 250, 960, 1350}, palette::Card);
    Text(reset, "Warning", {30, 30, 900, 880},
         std::string(kDeleteSay.en) + "\n\n" + std::string(kDeleteSay.hi), font::Body);
    // The operation comes before the load, so that the gate's scene starts after the kept data has
    // been dealt with.
    MakeButton(reset, "DeleteButton", {130, 960, 700, 150}, kDelete.Both(),
               {{"Account", "ConsentManager", "ResetUserData"}, {"GateLink", "SceneLink", "Load"}},
               palette::Rose);
    // Hides this panel alone. The Start over button did not hide GrownUpsPanel, so the reader is
    // back there.
    MakeButton(reset, "KeepButton", {130, 1160, 700, 150}, kKeep.Both(),
               {{"Canvas/ResetPanel", "Panel", "Hide"}}, palette::Sky);

    // The screens that try the app's parts out are for its makers, not in a child's book menu.
    Node& developer = Overlay(canvas, "DeveloperPanel", {60, 200, 960, 1490}, palette::Card);
    Text(developer, "Title", {30, 30, 900, 200}, kDeveloper.Both(), font::Title);
    Text(developer, "Message", {30, 240, 900, 430}, TwoLines(kDeveloperSay), font::Body);
    // Three buttons of 170 with a gap of 20 start at 680, 870 and 1060, and the last ends at 1230.
    // A fourth would start at 1250 and run into the Close button at 1300.
    double testY = 680;
    for (const Book& book : Books()) {
        const std::string test = SceneName(book, "GoogleLoginTest");
        MakeButton(developer, test + "Button", {30, testY, 900, 170}, TwoLines(book.title),
                   {Navigate(LoadOp(book, "GoogleLoginTest"))}, palette::Mist, "ui/google.png");
        testY += 190;
    }
    MakeButton(developer, "CloseButton", {130, 1300, 700, 150}, kClose.Both(),
               {{"Canvas/DeveloperPanel", "Panel", "Hide"}}, palette::Sky, "ui/back.png");

    AddNavigation(scene);
    scene.Root("Quit").Add(PanelOpener("Canvas/QuitButton", "Canvas/QuitPanel"));
    scene.Root("Website").Add(std::move(website));
    // The second half of both account buttons: its Load brings up the gate's scene, so the name
    // must be the one Gate gives its Scene.
    Json link = Json::object();
    link["type"] = "SceneLink";
    link["scene"] = "Onboarding";
    scene.Root("GateLink").Add(std::move(link));
    // Inactive, so its start step never runs here; its operations are still bound above.
    Node& account = scene.Root("Account").Inactive();
    // Empty nodes that stand in for the gate's real panels, so that the two paths given to the
    // component below lead to nodes of this scene.
    account.Fill("ConsentPanel");
    account.Fill("LoginPanel");
    Json gate = Json::object();
    gate["type"] = "ConsentManager";
    gate["consentPanel"] = "Account/ConsentPanel";
    gate["loginPanel"] = "Account/LoginPanel";
    account.Add(std::move(gate));
    // Besides the scene's own name, HomePage, the entry carries the spelling Homepage, which the
    // quiz scenes use for their way home.
    return {scene.Name(), {"Homepage"}, scene.ToJson()};
}

}  // namespace arbook::scenes
