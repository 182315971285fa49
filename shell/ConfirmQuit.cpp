/*
 * Hooks the two quit buttons to their actions at start and registers the operations by name, so
 * that scene data can call them too. A click on ConfirmQuit's button only shows the panel; the app
 * quits through OnConfirmQuit.
 */
#include "shell/ConfirmQuit.h"

#include "core/Runtime.h"

namespace arbook {

void ConfirmQuit::Describe(TypeBuilder<ConfirmQuit>& type, std::string panelField) {
    type.Field("quitButton", &ConfirmQuit::quitButton)
        .Field(std::move(panelField), &ConfirmQuit::confirmationPanel)
        .Op("Start", &ConfirmQuit::Start)
        .Op("OnConfirmQuit", &ConfirmQuit::OnConfirmQuit)
        .Op("OnCancelQuit", &ConfirmQuit::OnCancelQuit);
}

void ConfirmQuit::Start() {
    // Start is registered as an operation too, and each run adds the handler once more.
    quitButton->AddClickHandler(WhileAlive(this, &ConfirmQuit::ShowConfirmationPanel));
}

void QuitApplication::Register(TypeBuilder<QuitApplication>& type) {
    type.Field("quitButton", &QuitApplication::quitButton)
        .Op("Start", &QuitApplication::Start)
        .Op("ConfirmQuit", &QuitApplication::ConfirmQuit);
}

void QuitApplication::Start() {
    quitButton->AddClickHandler(WhileAlive(this, &QuitApplication::ConfirmQuit));
}

void SceneExit::Register(TypeBuilder<SceneExit>& type) {
    type.Op("ExitScene", &SceneExit::ExitScene).Op("ExitApplication", &SceneExit::ExitApplication);
}

}  // namespace arbook
