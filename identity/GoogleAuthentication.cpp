/*
 * Runs a sign-in from button press to filled profile panel. Awake prepares a configuration,
 * OnSignIn hands it to the sign-in service and starts a task, and OnAuthenticationFinished
 * receives that task on the main thread. Success fills the labels, swaps the two panels and starts
 * a routine that fetches the picture; a fault or a cancel leaves the panels as they are. OnSignOut
 * empties the labels and swaps the panels back.
 */
#include "identity/GoogleAuthentication.h"

#include "core/Configuration.h"
#include "core/Http.h"
#include "core/Runtime.h"

namespace arbook {

// Names given to Op and Field are the strings a scene refers to, so renaming one here breaks
// scenes that use it.
void GoogleAuthentication::Register(TypeBuilder<GoogleAuthentication>& type) {
    type.OptionalField("imageURL", &GoogleAuthentication::imageURL)
        .Field("userNameTxt", &GoogleAuthentication::userNameTxt)
        .Field("userEmailTxt", &GoogleAuthentication::userEmailTxt)
        .Field("profilePic", &GoogleAuthentication::profilePic)
        .Field("loginPanel", &GoogleAuthentication::loginPanel)
        .Field("profilePanel", &GoogleAuthentication::profilePanel)
        .OptionalField("webClientId", &GoogleAuthentication::webClientId)
        .OptionalField("messageTxt", &GoogleAuthentication::messageTxt)
        .Field("cannotOpenMessage", &GoogleAuthentication::cannotOpenMessage)
        .Op("OnSignIn", &GoogleAuthentication::OnSignIn)
        .Op("OnSignOut", &GoogleAuthentication::OnSignOut);
}

void GoogleAuthentication::SetDefaults() {
    webClientId = Rt().Config().Get("oauth-web-client-id");
}

// OnSignIn hands over this object without reading webClientId again, so Awake must have run before
// the first press, and a later change of webClientId does not reach the sign-in.
void GoogleAuthentication::Awake() {
    configuration = std::make_shared<SignInConfiguration>();
    configuration->webClientId = webClientId;
    configuration->requestIdToken = true;
}

void GoogleAuthentication::OnSignIn() {
    ShowMessage(false);
    SignInService& signIn = Rt().SignIn();
    signIn.SetConfiguration(configuration);
    // The current configuration is the panel's own from here on, so the e-mail request stays on.
    SignInConfiguration& current = *signIn.Configuration();
    current.useGameSignIn = false;
    current.requestEmail = true;
    current.requestIdToken = true;
    // The settings above are written first, so that they are in place when the sign-in starts.
    const std::shared_ptr<SignInTask> task = signIn.DefaultInstance().SignIn();
    // A panel destroyed before the result arrives never sees it.
    task->ContinueWith(WhileAlive(this, &GoogleAuthentication::OnAuthenticationFinished),
                       signIn.MainThread());
}

// Fault and cancel are ruled out before Result is read. Only a missing browser brings up the
// label; other faults go to the log alone.
void GoogleAuthentication::OnAuthenticationFinished(const std::shared_ptr<const SignInTask>& task) {
    if (task->IsFaulted()) {
        Log().Error("Sign-in task encountered an error: " + task->Exception());
        if (task->FaultKind() == SignInTask::Fault::NoBrowser) ShowMessage(true);
        return;
    }
    if (task->IsCanceled()) {
        Log().Error("Sign-in task was canceled.");
        return;
    }
    const SignInUser user = task->Result();
    Log().Info("Sign-in successful. Welcome: " + ToUtf8(user.displayName));
    if (Label* name = userNameTxt.Get()) name->SetText(user.displayName);
    if (Label* email = userEmailTxt.Get()) email->SetText(user.email);
    imageURL = user.imageUrl;
    ShowMessage(false);
    if (Object* panel = loginPanel.Get()) panel->Hide();
    if (Object* panel = profilePanel.Get()) panel->Show();
    // The picture comes later: the panel is already shown with name and e-mail while the download
    // runs.
    StartRoutine(LoadProfilePic(imageURL));
}

// The url is taken by value because the coroutine outlives the call: OnSignOut may clear imageURL
// while the download is still waiting.
Routine GoogleAuthentication::LoadProfilePic(std::string url) {
    const std::shared_ptr<const ImageDownload> download = Rt().Http().DownloadImage(url);
    co_await WebRequestDone(download);
    if (!download->Succeeded()) {
        Log().Error("Failed to load profile picture: " + download->Error());
        co_return;
    }
    const Texture& pixels = *download->Picture();
    // The rectangle covers the full picture, so one of 96 by 96 pixels gives 0, 0, 96, 96.
    const PixelRect whole{0, 0, static_cast<float>(pixels.width),
                          static_cast<float>(pixels.height)};
    std::optional<Sprite> picture = Sprite::Create(download->Picture(), whole, Vec2{0, 0});
    Image* image = profilePic.Get();
    // Without a sprite or an image to put it on, the routine ends quietly and the image keeps what
    // it showed.
    if (picture && image != nullptr) image->SetSprite(std::move(*picture));
}

// The label is optional, so a panel without one skips this. Hiding leaves the text in place; it is
// set anew each time the label is shown.
void GoogleAuthentication::ShowMessage(bool shown) {
    Label* message = messageTxt.Get();
    if (message == nullptr) return;
    if (shown) message->SetText(cannotOpenMessage);
    message->Owner().SetActive(shown);
}

void GoogleAuthentication::OnSignOut() {
    if (Label* name = userNameTxt.Get()) name->SetText({});
    if (Label* email = userEmailTxt.Get()) email->SetText({});
    imageURL.clear();
    if (Object* panel = loginPanel.Get()) panel->Show();
    if (Object* panel = profilePanel.Get()) panel->Hide();
    Rt().SignIn().DefaultInstance().SignOut();
}

}  // namespace arbook
