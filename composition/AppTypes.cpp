/*
 * Fills the caller's registry in one pass, starting with the engine's types. Classes that stand
 * for a single component are added by type alone. ConfirmQuit, OrganController and FeedbackForm
 * each serve several names, so every name gets its own factory and describe callback, which carry
 * what sets that variant apart.
 */
#include "composition/AppTypes.h"

#include "anatomy/Eye.h"
#include "anatomy/OrganController.h"
#include "anatomy/RotateForSecondsScript.h"
#include "anatomy/RotateOnButton.h"
#include "anatomy/RotateOnTarget.h"
#include "core/EngineTypes.h"
#include "forms/FeedbackForm.h"
#include "identity/GoogleAuthentication.h"
#include "identity/UserInfo.h"
#include "quiz/CategoryBtnScript.h"
#include "quiz/LeaveGame.h"
#include "quiz/QuizGameUI.h"
#include "quiz/QuizManager.h"
#include "quiz/QuizResult.h"
#include "shell/BGmusic.h"
#include "shell/ConfirmQuit.h"
#include "shell/ConsentManager.h"
#include "shell/SceneLink.h"
#include "shell/SceneLoader.h"
#include "shell/SwapScenes.h"
#include "shell/URLOpener.h"

namespace arbook {

void RegisterAppTypes(ComponentRegistry& registry) {
    RegisterEngineTypes(registry);
    registry.Add<ConsentManager>();
    registry.Add<SceneLoader>();
    registry.Add<SceneLink>();
    registry.Add<BGmusic>();
    registry.Add<SwapScenes>();
    // Both names create the same class and differ only in the description. The lambda copies a
    // pointer to a string literal, which stays valid after the loop ends.
    for (const char* name : {"ConfirmQuit", "ConfirmQuitH"})
        registry.Add<ConfirmQuit>(
            name, [] { return std::make_unique<ConfirmQuit>(); },
            [name](TypeBuilder<ConfirmQuit>& type) {
                // Compares the text, not the pointers: "ConfirmQuit" gives "confirmationPanel",
                // and "ConfirmQuitH" gives "confirmationPanelH".
                ConfirmQuit::Describe(type, std::string(name) == "ConfirmQuit"
                                                ? "confirmationPanel"
                                                : "confirmationPanelH");
            });
    registry.Add<QuitApplication>();
    registry.Add<SceneExit>();
    registry.Add<URLOpener>();
    registry.Add<UserInfo>();
    registry.Add<GoogleAuthentication>();
    registry.Add<Eye>();
    registry.Add<RotateForSecondsScript>();
    registry.Add<RotateOnTarget>();
    registry.Add<RotateOnButton>();
    registry.Add<QuizManager>();
    registry.Add<QuizGameUI>();
    registry.Add<CategoryBtnScript>();
    registry.Add<QuizResult>();
    registry.Add<LeaveGame>();
    const auto& rules = OrganRulesCatalogue();
    // The two catalogues are paired by index, so entry i of each must describe the same organ, and
    // OrganCatalogue needs at least as many entries as the rules.
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const OrganConfiguration& organ = OrganCatalogue()[i];
        const OrganRules& organRules = rules[i];
        // The callbacks hold references to the catalogue entries, not copies, so those entries
        // must outlive any use of the callbacks.
        registry.Add<OrganController>(
            organRules.name,
            [&organRules] { return std::make_unique<OrganController>(organRules); },
            [&organ, &organRules](TypeBuilder<OrganController>& type) {
                OrganController::Describe(organ, organRules, type);
            });
    }
    // Here too the captured reference is to the catalogue's element, not to a per-iteration copy.
    for (const FeedbackFormType& form : FeedbackForms())
        registry.Add<FeedbackForm>(
            std::string(form.className), [&form] { return std::make_unique<FeedbackForm>(form); },
            [&form](TypeBuilder<FeedbackForm>& type) { FeedbackForm::Describe(form, type); });
}

}  // namespace arbook
