#pragma once
// A sign-in panel on a scene of its own, signed out: the two faces, the labels that show name and
// e-mail address, the image of the picture, and the signed-out face's line, hidden, that says
// when the browser could not be opened.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/Picture.h"
#include "core/Widgets.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestBundle.h"

namespace arbook::test {

inline nlohmann::json SignInPanelComponent(const char* webClientId = nullptr) {
    nlohmann::json panel{
        {"type", "GoogleAuthentication"},          {"userNameTxt", "Canvas/SignedIn/Name"},
        {"userEmailTxt", "Canvas/SignedIn/Email"}, {"profilePic", "Canvas/SignedIn/Picture"},
        {"loginPanel", "Canvas/SignedOut"},        {"profilePanel", "Canvas/SignedIn"},
        {"messageTxt", "Canvas/SignedOut/Message"}};
    if (webClientId != nullptr) panel["webClientId"] = webClientId;
    return panel;
}

// The panel's scene "SignIn", and a scene "Elsewhere" to load instead.
inline TestBundle SignInPanelBundle(const nlohmann::json& panel = SignInPanelComponent()) {
    using nlohmann::json;
    const auto label = [](const char* name) {
        return json{{"name", name}, {"components", {{{"type", "Label"}, {"text", "?"}}}}};
    };
    const json objects = json::array({
        {{"name", "Canvas"},
         {"children",
          {{{"name", "SignedOut"},
            {"children",
             {{{"name", "Message"},
               {"active", false},
               {"components", {{{"type", "Label"}, {"text", "?"}}}}}}}},
           {{"name", "SignedIn"},
            {"active", false},
            {"children",
             {label("Name"),
              label("Email"),
              {{"name", "Picture"}, {"components", {{{"type", "Image"}}}}}}}}}}},
        {{"name", "Panel"}, {"components", {panel}}},
    });
    TestBundle bundle;
    bundle.Scene("SignIn", objects).Scene("Elsewhere", json::array({{{"name", "Empty"}}}));
    return bundle;
}

// What the panel's scene shows.
inline std::string LabelText(const TestApp& app, const std::string& path) {
    return ToUtf8(app.Find(path)->GetComponent<Label>()->GetText());
}
inline const std::optional<Sprite>& ProfilePicture(const TestApp& app) {
    return app.Find("Canvas/SignedIn/Picture")->GetComponent<Image>()->GetSprite();
}
inline bool SignedInFace(const TestApp& app) {
    return app.Shown("Canvas/SignedIn") && !app.Shown("Canvas/SignedOut");
}
inline bool SignedOutFace(const TestApp& app) {
    return app.Shown("Canvas/SignedOut") && !app.Shown("Canvas/SignedIn");
}
// What the signed-out face's line says; empty while it is hidden.
inline std::string MessageSaid(const TestApp& app) {
    return app.Shown("Canvas/SignedOut/Message") ? LabelText(app, "Canvas/SignedOut/Message") : "";
}
inline constexpr const char* kCannotOpen = "The web browser could not be opened.";

}  // namespace arbook::test
