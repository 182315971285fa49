// A book's login scenes: the registration form, whose proceed leads back to the book's language
// selection, and the Google sign-in with its profile face; the test scene, for the app's makers,
// can also close the app.
// They belong to no language, so every text is in both.
#include "tools/scenes/Books.h"

namespace arbook::scenes {
namespace {

// clang-format off
constexpr Words kGoogle    {"Google sign-in",                                               "गूगल साइन इन"};
constexpr Words kShownHere {"Your name, e\u2011mail and picture are shown on this device only.", "आपका नाम, ई\u2011मेल और फ़ोटो सिर्फ़ इसी डिवाइस पर दिखते हैं।"};
constexpr Words kTesting   {"This screen tries the sign-in out.",                           "यह स्क्रीन साइन\u00A0इन को जाँचती है।"};
constexpr Words kSignIn    {"Sign in with Google",                                          "गूगल से साइन इन करें"};
constexpr Words kSignOut   {"Sign out",                                                     "साइन आउट"};
constexpr Words kCloseApp  {"Close the app",                                                "ऐप बंद करें"};
// clang-format on

}  // namespace

// Builds the book's sign-in scene, or its test variant when test is true. The flag picks the
// scene's name and message, adds the button that closes the app, and leaves the bottom bar without
// a back target of its own.
SceneFile GoogleLogin(const Book& book, bool test) {
    Scene scene(SceneName(book, test ? "GoogleLoginTest" : "GoogleLogin"));
    Node& canvas = Canvas(scene);
    Text(canvas, "Title", {40, 30, 1000, 200}, TwoLines(kGoogle), font::Title);
    Text(canvas, "Message", {40, 240, 1000, 280}, TwoLines(test ? kTesting : kShownHere),
         font::Body);

    Node& signIn = canvas.Child("SignIn", {40, 540, 1000, 720});
    // Taken before the component exists: both buttons address it by this path, and it is added to
    // this very node once its fields are complete.
    const std::string at = signIn.Path();
    Node& out = signIn.Fill("SignedOut");
    Picture(out, "Logo", {350, 0, 300, 300}, "ui/google.png");
    MakeButton(out, "SignInButton", {100, 340, 800, 170}, TwoLines(kSignIn),
               {{at, "GoogleAuthentication", "OnSignIn"}}, palette::Sun, "ui/login.png");
    // The component's description is gathered in steps, because it names nodes that are only
    // created further down. It is moved into the node at the end, so nothing may be set on it
    // after that.
    Json auth = Json::object();
    auth["type"] = "GoogleAuthentication";
    CannotOpenLine(out, {100, 540, 800, 150}, font::Small, auth);
    // Covers the same area as the signed-out face, so it starts inactive; otherwise the two would
    // lie over each other.
    Node& in = signIn.Fill("SignedIn").Inactive();
    Picture(in, "ProfilePicture", {350, 0, 300, 300}, "ui/login.png");
    Text(in, "UserName", {0, 320, 1000, 90}, "", font::Heading);
    Text(in, "UserEmail", {0, 420, 1000, 80}, "", font::Body, palette::Soft);
    MakeButton(in, "SignOutButton", {250, 530, 500, 170}, TwoLines(kSignOut),
               {{at, "GoogleAuthentication", "OnSignOut"}}, palette::Field);
    // The last part of each path repeats the name given to the node above, so the two must be
    // renamed together.
    auth["userNameTxt"] = Join(in.Path(), "UserName");
    auth["userEmailTxt"] = Join(in.Path(), "UserEmail");
    auth["profilePic"] = Join(in.Path(), "ProfilePicture");
    auth["loginPanel"] = out.Path();
    auth["profilePanel"] = in.Path();
    signIn.Add(std::move(auth));

    if (test) {
        // The action list is empty because the click is wired the other way round: the
        // QuitApplication component below names this button.
        MakeButton(canvas, "CloseAppButton", {240, 1320, 600, 170}, TwoLines(kCloseApp), {},
                   palette::Rose);
        Json quit = Json::object();
        quit["type"] = "QuitApplication";
        // Written out by hand, so it has to follow the button's name.
        quit["quitButton"] = "Canvas/CloseAppButton";
        scene.Root("CloseApp").Add(std::move(quit));
    }
    // The test scene is reached from home's grown-ups' panel, the sign-in from the book's menu.
    BottomBar(canvas, words::Back, words::Home, Lang::En,
              test ? "" : LoadOp(book, "LanguageSelection"), true);
    AddNavigation(scene);
    // The JSON is taken last, since nodes added to the scene afterwards would not be in it.
    return {scene.Name(), {}, scene.ToJson()};
}

SceneFile RealLogin(const Book& book) {
    Scene scene(SceneName(book, "RealLogin"));
    Node& canvas = Canvas(scene);
    Text(canvas, "Title", {40, 30, 1000, 110}, words::LogIn.Both(), font::Title);
    Text(canvas, "Message", {40, 150, 1000, 140}, TwoLines(words::WhoFills), font::Body);
    Node& form = Panel(canvas, "LoginPanel", {30, 300, 1020, 1180}, palette::Card);
    // Proceeding goes to the same scene as the bar's back button.
    RegistrationForm(form, 20, {Navigate(LoadOp(book, "LanguageSelection"))});
    BottomBar(canvas, words::Back, words::Home, Lang::En, LoadOp(book, "LanguageSelection"), true);
    AddNavigation(scene);
    return {scene.Name(), {}, scene.ToJson()};
}

}  // namespace arbook::scenes
