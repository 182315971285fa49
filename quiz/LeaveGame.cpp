#include "quiz/LeaveGame.h"

#include "core/Runtime.h"
#include "quiz/QuizManager.h"

namespace arbook {

void LeaveGame::Register(TypeBuilder<LeaveGame>& type) {
    type.Field("quizManager", &LeaveGame::quizManager)
        .Field("confirmationPanel", &LeaveGame::confirmationPanel)
        .Field("backScene", &LeaveGame::backScene)
        .Field("homeScene", &LeaveGame::homeScene)
        .Op("Back", &LeaveGame::Back)
        .Op("Home", &LeaveGame::Home)
        .Op("OnConfirmLeave", &LeaveGame::OnConfirmLeave)
        .Op("OnCancelLeave", &LeaveGame::OnCancelLeave);
}

void LeaveGame::Leave(const SceneName& scene) {
    // A button seen through the open panel changes nothing: the question stands as asked.
    if (confirmationPanel->ActiveSelf()) return;
    if (quizManager->GameStatus() != GameStatus::PLAYING) {
        Scenes().LoadScene(FromUtf8(scene.name));
        return;
    }
    asked = scene;
    quizManager->SetPaused(true);
    confirmationPanel->Show();
}

void LeaveGame::OnConfirmLeave() {
    if (!confirmationPanel->ActiveSelf()) return;
    Scenes().LoadScene(FromUtf8(asked.name));
}

void LeaveGame::OnCancelLeave() {
    if (!confirmationPanel->ActiveSelf()) return;
    confirmationPanel->Hide();
    quizManager->SetPaused(false);
}

void LeaveGame::Update() {
    if (!Input().KeyDown(Key::Escape)) return;
    // Outside a game Escape does nothing: the menu has its own back button, and a grown-up typing
    // feedback there would lose it.
    if (confirmationPanel->ActiveSelf())
        OnCancelLeave();
    else if (quizManager->GameStatus() == GameStatus::PLAYING)
        Back();
}

}  // namespace arbook
