/*
 * Two stored flags, first-time and login-complete, decide what the user sees, with 1 meaning yes.
 * On a new install the path runs from the consent panel through Explore, which clears the
 * first-time flag, to the login panel, and then through Proceed, which sets the login flag and
 * asks for the home scene. Flags are saved before a scene load is requested, so the next scene and
 * the next run find them in place.
 */
#include "shell/ConsentManager.h"

namespace arbook {

void ConsentManager::Register(TypeBuilder<ConsentManager>& type) {
    type.Field("consentPanel", &ConsentManager::consentPanel)
        .Field("loginPanel", &ConsentManager::loginPanel)
        .Op("Start", &ConsentManager::Start)
        .Op("OnExploreButtonClicked", &ConsentManager::OnExploreButtonClicked)
        .Op("OnProceedButtonClicked", &ConsentManager::OnProceedButtonClicked)
        .Op("OnLogout", &ConsentManager::OnLogout)
        .Op("ResetUserData", &ConsentManager::ResetUserData);
}

void ConsentManager::Start() {
    if (!Settings().HasKey(FirstTimeKey)) {
        Settings().SetInt(FirstTimeKey, 1);
        Settings().SetInt(LoginKey, 0);
        Settings().SetInt(ConsentKey, 0);
        Settings().Save();
    }
    // Stays true on later starts too until Explore is clicked, so leaving the app at the consent
    // panel brings that panel back.
    if (Settings().GetInt(FirstTimeKey, 1) == 1) {
        consentPanel->Show();
        loginPanel->Hide();
        return;
    }
    const int loginComplete = Settings().GetInt(LoginKey, 0);
    consentPanel->Hide();
    if (loginComplete == 1) {
        loginPanel->Hide();
        LoadNextScene();
    } else {
        loginPanel->Show();
    }
}

void ConsentManager::OnExploreButtonClicked() {
    if (Settings().GetInt(FirstTimeKey, 1) == 1) {
        consentPanel->Hide();
        loginPanel->Show();
        Settings().SetInt(FirstTimeKey, 0);
        Settings().Save();
        return;
    }
    if (Settings().GetInt(LoginKey, 0) == 1) {
        LoadNextScene();
        return;
    }
    consentPanel->Hide();
    loginPanel->Show();
}

void ConsentManager::OnProceedButtonClicked() {
    Settings().SetInt(LoginKey, 1);
    Settings().Save();
    LoadNextScene();
}

void ConsentManager::OnLogout() {
    Settings().SetInt(LoginKey, 0);
    Settings().Save();
    loginPanel->Show();
}

void ConsentManager::ResetUserData() {
    // This clears the whole settings store, not only the three keys of this class. The reloaded
    // scene then runs Start with no first-time key, which writes the defaults again and shows the
    // consent panel.
    Settings().DeleteAll();
    Settings().Save();
    Scenes().LoadScene(Scenes().ActiveSceneName());
}

void ConsentManager::LoadNextScene() {
    Scenes().LoadScene(u"HomePage");
}

}  // namespace arbook
