#pragma once
// Leaving the app: a quit button that asks first (ConfirmQuit, and ConfirmQuitH for the Hindi
// screens, the same with its own panel field), a quit button that does not (QuitApplication), and
// SceneExit's two operations for buttons.

#include <string>

#include "core/Object.h"
#include "core/Reflection.h"
#include "core/Widgets.h"

namespace arbook {

class ConfirmQuit final : public Component {
  public:
    // Registered twice: as ConfirmQuit with `confirmationPanel`, as ConfirmQuitH with
    // `confirmationPanelH`.
    static void Describe(TypeBuilder<ConfirmQuit>& type, std::string panelField);

    void Start() override;
    void OnConfirmQuit() { App().Quit(); }
    void OnCancelQuit() { confirmationPanel->Hide(); }

  private:
    void ShowConfirmationPanel() { confirmationPanel->Show(); }

    Ref<Button> quitButton;
    Ref<Object> confirmationPanel;
};

class QuitApplication final : public Component {
  public:
    static constexpr std::string_view TypeName = "QuitApplication";
    static void Register(TypeBuilder<QuitApplication>& type);

    void Start() override;
    void ConfirmQuit() { App().Quit(); }

  private:
    Ref<Button> quitButton;
};

class SceneExit final : public Component {
  public:
    static constexpr std::string_view TypeName = "SceneExit";
    static void Register(TypeBuilder<SceneExit>& type);

    // Closes the object that carries this, with what lies under it; the scene stays.
    void ExitScene() { Owner().Destroy(); }
    void ExitApplication() { App().Quit(); }
};

}  // namespace arbook
