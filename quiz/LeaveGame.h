#pragma once
// The way out of a game: its back and home buttons, and the Escape key, which goes back. While a
// game is being played they first ask whether to leave it, and the game waits, paused, for the
// answer; with no game running the buttons leave at once. Escape answers an open question no.

#include <string_view>

#include "core/Object.h"
#include "core/Reflection.h"

namespace arbook {

class QuizManager;

class LeaveGame final : public Component {
  public:
    static constexpr std::string_view TypeName = "LeaveGame";
    static void Register(TypeBuilder<LeaveGame>& type);

    // Bound to the back and home buttons.
    void Back() { Leave(backScene); }
    void Home() { Leave(homeScene); }
    // Bound to the confirmation panel's buttons.
    void OnConfirmLeave();
    void OnCancelLeave();

    void Update() override;

  private:
    void Leave(const SceneName& scene);

    Ref<QuizManager> quizManager;
    Ref<Object> confirmationPanel;
    SceneName backScene;
    SceneName homeScene;
    SceneName asked;  // where the open confirmation leads
};

}  // namespace arbook
