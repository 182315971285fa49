// The onboarding gate: the consent panel, then the login panel with the registration form beside
// the Google sign-in. It comes before any language choice, so every text is in both languages.
#include "tools/scenes/Books.h"

namespace arbook::scenes {
namespace {

// clang-format off
const Words kConsent[] = {
    {"For parents and guardians",
     "माता-पिता और अभिभावकों के लिए"},
    {"This app brings the pages of your child's book to life. Please read this before you go on.",
     "यह ऐप आपके बच्चे की किताब के पन्नों में जान डाल देता है। आगे बढ़ने से पहले कृपया इसे पढ़ें।"},
    {"Kept on this device: whether the welcome was seen, whether you logged in, the last quiz results, the sound and caption settings, and any registration or feedback still waiting to be sent.",
     "इस डिवाइस पर रखा जाता है: स्वागत देखा गया या नहीं, आपने लॉग\u00A0इन किया या नहीं, प्रश्नोत्तरी के पिछले नतीजे, आवाज़ और कैप्शन की सेटिंग, और हर पंजीकरण या राय जो अभी भेजी जानी है।"},
    {"The registration form sends the name, mobile number and city you type to the book publisher's registration form.",
     "पंजीकरण फ़ॉर्म आपका लिखा नाम, मोबाइल नंबर और शहर किताब के प्रकाशक के पंजीकरण फ़ॉर्म को भेजता है।"},
    {"The feedback forms send only what you type, to the publisher's feedback form.",
     "राय फ़ॉर्म प्रकाशक को सिर्फ़ वही भेजते हैं जो आप लिखते हैं।"},
    {"A registration or feedback waits on this device until the publisher's server receives it. Until then the app sends it again, at least every five minutes while it runs, and each time it starts.",
     "कोई पंजीकरण या राय तब तक इसी डिवाइस पर रहती है, जब तक प्रकाशक का सर्वर उसे पा न ले। तब तक ऐप उसे फिर से भेजता रहता है: चलते समय कम से कम हर पाँच मिनट में, और हर बार शुरू होने पर।"},
    {"If you sign in with Google, your name, e\u2011mail and picture are shown on this device only.",
     "अगर आप गूगल से साइन\u00A0इन करते हैं, तो आपका नाम, ई\u2011मेल और फ़ोटो सिर्फ़ इसी डिवाइस पर दिखते हैं।"},
    {"A grown-up can log out or start over at any time: open \"For grown-ups\" on the home screen. Starting over deletes what is kept here, except what still waits to be sent.",
     "कोई भी बड़ा कभी भी लॉग\u00A0आउट कर सकता है या फिर से शुरू कर सकता है: मुख्य\u00A0पन्ने पर \"बड़ों के लिए\" खोलें। फिर से शुरू करने पर यहाँ रखी हर चीज़ मिट जाती है, सिवाय उसके जो अभी भेजी जानी है।"},
};

// The entries from here to kCityValid, apart from the status lines, go on buttons, captions and
// hints through Both() or TwoLines, so a longer wording in either language has to fit a box whose
// size is fixed at the call.
constexpr Words kWelcome      {"Welcome!",                                   "स्वागत है!"};
constexpr Words kAgree        {"OK, let's go!",                              "ठीक है, चलें!"};
constexpr Words kOr           {"or",                                         "या"};
constexpr Words kSignIn       {"Sign in with Google",                        "गूगल से साइन इन करें"};
constexpr Words kContinue     {"Continue",                                   "आगे चलें"};
constexpr Words kSignOut      {"Sign out",                                   "साइन आउट"};
constexpr Words kName         {"Parent's or guardian's name",                "माता-पिता या अभिभावक का नाम"};
constexpr Words kMobile       {"Mobile number",                              "मोबाइल नंबर"};
constexpr Words kCity         {"City",                                       "शहर"};
// The hint under two fields, the name and the city; it stands in the same status text that
// UserInfo is given for its messages.
constexpr Words kLettersOnly  {"Letters only",                               "सिर्फ़ अक्षर"};
constexpr Words kTenDigits    {"Ten digits",                                 "दस अंक"};
// What the status lines say as the form is filled in; the English are UserInfo's own.
constexpr Words kNameMissing  {"Please enter your name",                     "अपना नाम लिखें"};
constexpr Words kNameValid    {"Valid name",                                 "नाम सही है"};
constexpr Words kMobileMissing{"Please enter mobile number",                 "मोबाइल नंबर लिखें"};
constexpr Words kMobileShort  {"Mobile number must be 10 digits",            "10 अंक चाहिए"};
constexpr Words kMobileValid  {"Valid mobile number",                        "मोबाइल नंबर सही है"};
constexpr Words kCityMissing  {"Please enter your city",                     "अपना शहर लिखें"};
constexpr Words kCityValid    {"Valid city",                                 "शहर सही है"};
// The Hindi is the same as kContinue's. Both buttons end in the gate's OnProceedButtonClicked, but
// this one sends the form first.
constexpr Words kGoOn         {"Go on",                                      "आगे चलें"};
// clang-format on

constexpr std::string_view kGate = "Gate";

// The compact sign-in panel of the login panel; after a sign-in its profile face lets the reader
// go on as proceed does.
void SignInPanel(Node& panel, Box box) {
    // The component goes on this outer node and not on SignedOut or SignedIn, the two views it is
    // given below. That way it does not sit inside a panel that is inactive.
    Node& signIn = panel.Child("SignIn", box);
    const std::string at = signIn.Path();
    Node& out = signIn.Fill("SignedOut");
    MakeButton(out, "SignInButton", {90, 20, 800, 160}, kSignIn.Both(),
               {{at, "GoogleAuthentication", "OnSignIn"}}, palette::Mist, "ui/google.png");
    // Built in two steps: the type now, because CannotOpenLine needs the object, and the paths
    // once the nodes they name have been made. The last statement moves it into the node, so
    // nothing may use it after that.
    Json auth = Json::object();
    auth["type"] = "GoogleAuthentication";
    CannotOpenLine(out, {90, 190, 800, 150}, font::Small, auth);
    // Fills the same box as SignedOut and starts inactive, so the two views do not lie over each
    // other when the scene opens.
    Node& in = signIn.Fill("SignedIn").Inactive();
    Picture(in, "ProfilePicture", {0, 0, 150, 150}, "ui/login.png");
    // The texts take what the 150 wide picture and a gap of 20 leave: with the login panel's box
    // of 980 that is 980 - 170 = 810.
    Text(in, "UserName", {170, 0, box.w - 170, 75}, "", font::Body);
    Text(in, "UserEmail", {170, 75, box.w - 170, 75}, "", font::Small, palette::Soft);
    // Bound to the gate's component and not to the sign-in's, so the reader leaves the login panel
    // by the same operation as after the form. No form is sent on this way.
    MakeButton(in, "ContinueButton", {0, 180, 560, 150}, kContinue.Both(),
               {{std::string(kGate), "ConsentManager", "OnProceedButtonClicked"}}, palette::Sun);
    MakeButton(in, "SignOutButton", {580, 180, box.w - 580, 150}, kSignOut.Both(),
               {{at, "GoogleAuthentication", "OnSignOut"}}, palette::Field);
    // These paths repeat the child names used above; a node renamed there must be renamed here
    // too.
    auth["userNameTxt"] = Join(Join(at, "SignedIn"), "UserName");
    auth["userEmailTxt"] = Join(Join(at, "SignedIn"), "UserEmail");
    auth["profilePic"] = Join(Join(at, "SignedIn"), "ProfilePicture");
    auth["loginPanel"] = Join(at, "SignedOut");
    auth["profilePanel"] = Join(at, "SignedIn");
    signIn.Add(std::move(auth));
}

}  // namespace

// English first, Hindi on the line below, for boxes tall enough for two lines. kCity, for example,
// becomes "City", a line break, then "शहर".
std::string TwoLines(Words words) {
    return std::string(words.en) + "\n" + std::string(words.hi);
}

// Puts the looping source and its BGmusic component on one root node called Music. The gate and
// the home screen both call this, so the two scenes carry the same node with the same clip.
void AddMusic(Scene& scene) {
    Json keeper = Json::object();
    keeper["type"] = "BGmusic";
    Json music = Json::object();
    music["type"] = "AudioSource";
    music["clip"] = "audio-music/theme.wav";
    music["loop"] = true;
    music["playOnAwake"] = true;
    scene.Root("Music").Add(std::move(keeper)).Add(std::move(music));
}

// Lays the form out downwards from y and returns the height it took, not the y where it ended, so
// the caller adds its own start again. From y = 270 the three blocks of 330 reach 1260 and the
// button adds 140: 1400 - 270 = 1130. The UserInfo component is added to the panel itself, and the
// field names are used as child names, so a panel can hold one such form.
double RegistrationForm(Node& panel, double y, const std::vector<Binding>& then) {
    const double width = panel.Width() - 40;
    // One field from top to bottom: caption 130, input 120 and status 65 make 315, and the step of
    // 330 leaves a gap of 15. The lambda holds y by reference, so each call moves the next one
    // down, and the order of the calls is the order on the screen.
    const auto block = [&](std::string_view field, Words caption, Words hint) {
        Text(panel, std::string(field) + "Caption", {20, y, width, 130}, TwoLines(caption),
             font::Small);
        InputField(panel, field, {20, y + 130, width, 120});
        Text(panel, std::string(field) + "Status", {20, y + 250, width, 65}, hint.Both(),
             font::Small, palette::Soft);
        y += 330;
    };
    // Kept before the blocks move y, because the height returned at the end is counted from here.
    const double top = y;
    block("Name", kName, kLettersOnly);
    block("MobileNumber", kMobile, kTenDigits);
    block("City", kCity, kLettersOnly);
    // Send is listed ahead of the caller's bindings, which may lead away from this panel: at the
    // gate the next one is OnProceedButtonClicked.
    std::vector<Binding> proceed = {{panel.Path(), "UserInfo", "Send"}};
    proceed.insert(proceed.end(), then.begin(), then.end());
    MakeButton(panel, "ProceedButton", {(panel.Width() - 600) / 2, y, 600, 140}, kGoOn.Both(),
               proceed, palette::Sun);
    Json form = Json::object();
    form["type"] = "UserInfo";
    // Here the component's key and the child's name are the same word. The names must match those
    // given to the blocks and the button above, or the path leads to no node.
    for (const std::string_view field : {"Name", "MobileNumber", "City", "ProceedButton"})
        form[std::string(field)] = Join(panel.Path(), field);
    // The keys say ErrorText but the nodes are called Status: each text also shows the hint and
    // the "valid" line.
    form["MobileNumberErrorText"] = Join(panel.Path(), "MobileNumberStatus");
    form["NameErrorText"] = Join(panel.Path(), "NameStatus");
    form["CityErrorText"] = Join(panel.Path(), "CityStatus");
    // Darker than pure red and green, to be read on the white card; the same meaning.
    form["validColor"] = ColourJson(palette::Valid);
    form["invalidColor"] = ColourJson(palette::Invalid);
    // The form's screens come before a language is chosen: each line in both languages.
    form["nameMissingText"] = kNameMissing.Both();
    form["nameValidText"] = kNameValid.Both();
    form["mobileNumberMissingText"] = kMobileMissing.Both();
    form["mobileNumberShortText"] = kMobileShort.Both();
    form["mobileNumberValidText"] = kMobileValid.Both();
    form["cityMissingText"] = kCityMissing.Both();
    form["cityValidText"] = kCityValid.Both();
    panel.Add(std::move(form));
    // y still stands at the top of the button, since only the blocks move it, so the button's 140
    // is added here.
    return y + 140 - top;
}

// Builds the two panels in the same box, with only the consent panel active at first, and one
// ConsentManager on a root node that the buttons of both call. Home's GateLink loads this scene by
// the name Onboarding, so the two must change together.
SceneFile Gate() {
    Scene scene("Onboarding");
    AddMusic(scene);
    Node& canvas = Canvas(scene);

    Node& consent = Panel(canvas, "ConsentPanel", {30, 30, 1020, 1860}, palette::Card);
    Picture(consent, "Welcome", {385, 20, 250, 250}, "ui/welcome.png");
    Text(consent, "Title", {20, 280, 980, 110}, kWelcome.Both(), font::Title);
    // The list ends at 400 + 1260 = 1660, which leaves 30 above the button at 1690. Longer
    // paragraphs make the list's content taller and move nothing outside it.
    Node& list = ScrollList(consent, "Text", {20, 400, 980, 1260}, 28);
    int row = 0;
    // English and Hindi side by side, clear of the list's bar.
    const double column = (ListItemWidth(list) - 40) / 2;
    for (const Words& paragraph : kConsent) {
        // row is still the index of this paragraph here; it goes up only when the item is named
        // below. So the first entry of kConsent gets the heading size, and its item is called
        // Paragraph1.
        const double size = row == 0 ? font::Heading : font::Body;
        // No word alone on a paragraph's last line.
        const std::string en = KeepLastPair(paragraph.en);
        const std::string hi = KeepLastPair(paragraph.hi);
        // Measured on the strings after KeepLastPair, the ones that are drawn, and at the same
        // size and width. The taller language sets the height for both, so the next paragraph
        // starts level in the two columns.
        const double height = std::max(TextHeight(en, size, column), TextHeight(hi, size, column));
        Node& item = ListItem(list, "Paragraph" + std::to_string(++row), height);
        Paragraph(item, "English", {0, 0, column, height}, en, size);
        // Set from the item's right edge. As a column is half the list's item width less 20, the
        // gap in the middle comes to 40.
        Paragraph(item, "Hindi", {item.Width() - column, 0, column, height}, hi, size);
    }
    MakeButton(consent, "ExploreButton", {110, 1690, 800, 150}, kAgree.Both(),
               {{std::string(kGate), "ConsentManager", "OnExploreButtonClicked"}}, palette::Sun,
               "ui/star.png");

    Node& login = Panel(canvas, "LoginPanel", {30, 30, 1020, 1860}, palette::Card).Inactive();
    Text(login, "Title", {20, 20, 980, 100}, words::LogIn.Both(), font::Title);
    Text(login, "Message", {20, 125, 980, 140}, TwoLines(words::WhoFills), font::Body);
    // The form starts at 270, below the message that ends at 125 + 140 = 265. With the returned
    // 1130, formEnd is 1400.
    const double formEnd =
        270 + RegistrationForm(login, 270,
                               {{std::string(kGate), "ConsentManager", "OnProceedButtonClicked"}});
    Text(login, "Or", {20, formEnd + 10, 980, 70}, kOr.Both(), font::Body, palette::Soft);
    // Takes the rest of the panel: it starts at 1490 and is 1860 - 1400 - 100 = 360 high, which
    // leaves 10 at the bottom. SignInPanel places its parts down to 340, so a form more than 20
    // taller would push them out of the box.
    SignInPanel(login, {20, formEnd + 90, 980, 1860 - formEnd - 100});

    Json gate = Json::object();
    gate["type"] = "ConsentManager";
    gate["consentPanel"] = "Canvas/ConsentPanel";
    gate["loginPanel"] = "Canvas/LoginPanel";
    // The node must carry the name kGate, because the bindings made above, in SignInPanel too,
    // find the component through it.
    scene.Root(kGate).Add(std::move(gate));
    AddNavigation(scene);
    return {scene.Name(), {}, scene.ToJson()};
}

}  // namespace arbook::scenes
