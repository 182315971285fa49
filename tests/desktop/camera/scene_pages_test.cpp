// The scene's pages as the camera and the window both take them: every image target, with the
// printed buttons and models whose nearest image target at or above is it, shown or not.

#include "desktop/camera/ScenePages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/Model.h"
#include "core/Tracking.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

using nlohmann::json;

// Builds one scene object as JSON. Only two types bring fields of their own: a VirtualButton gets
// its area and a Model its file, while an ImageTarget is just its type. Several types land on the
// same object, in the order given.
json With(const std::string& name, const std::vector<std::string>& types,
          json children = json::array(), bool active = true) {
    json components = json::array();
    for (const std::string& type : types) {
        json component = {{"type", type}};
        if (type == "VirtualButton") component["area"] = {0.8, 0.2, 0.15};
        if (type == "Model") component["model"] = "models/Heart.gltf";
        components.push_back(component);
    }
    return {{"name", name},
            {"active", active},
            {"components", components},
            {"children", std::move(children)}};
}

// An object without a components entry, so a button placed below it can reach its page only by a
// climb past this object.
json Plain(const std::string& name, json children, bool active = true) {
    return {{"name", name}, {"active", active}, {"children", std::move(children)}};
}

// A null component reads as "gone", so a lost handle shows up as a failed comparison instead of a
// crash.
std::string Path(const Component* component) {
    return component != nullptr ? component->Owner().Path() : "gone";
}

TEST(ScenePages, EachButtonAndModelBelongsToTheNearestPageAtOrAboveIt) {
    test::TestBundle bundle;
    std::filesystem::create_directories(bundle.Path() / "models");
    // Puts a file where the Model component's path points before the app starts on the bundle.
    std::ofstream(bundle.Path() / "models/Heart.gltf") << "{}";
    bundle.Scene("Main",
                 json::array({
                     With("Heart", {"ImageTarget"},
                          {Plain("Buttons", {With("Aorta", {"VirtualButton"})}, false),
                           With("Organ", {"Model"}),
                           With("Inset", {"ImageTarget"}, {With("Valve", {"VirtualButton"})})}),
                     With("Loose", {"VirtualButton"}),
                     With("Hidden", {"ImageTarget"}, {With("Lid", {"VirtualButton"})}, false),
                     With("Card", {"ImageTarget", "VirtualButton"}),
                 }));
    test::TestApp app(bundle.Path());
    app.Frames(1);

    const std::vector<ScenePage> pages = GatherPages(app.engine->Graph());
    struct Expected {
        std::string page;
        std::vector<std::string> buttons, models;
    };
    // Loose is absent because no image target stands at or above it. Aorta counts for Heart though
    // its parent Buttons is inactive, and Valve goes to Inset alone although Heart is above it
    // too. Card holds both components on one object, so it is the page of its own button.
    const Expected expected[] = {
        {"Heart", {"Heart/Buttons/Aorta"}, {"Heart/Organ"}},
        {"Heart/Inset", {"Heart/Inset/Valve"}, {}},
        {"Hidden", {"Hidden/Lid"}, {}},
        {"Card", {"Card"}, {}},
    };
    // A wrong count must stop the test here, because the loop below reads expected with the index
    // of pages.
    ASSERT_EQ(pages.size(), std::size(expected)) << "in scene order, hidden pages too";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(expected[i].page);
        EXPECT_EQ(Path(pages[i].target.Get()), expected[i].page);
        std::vector<std::string> buttons, models;
        for (const auto& button : pages[i].buttons) buttons.push_back(Path(button.Get()));
        for (const auto& model : pages[i].models) models.push_back(Path(model.Get()));
        EXPECT_EQ(buttons, expected[i].buttons);
        EXPECT_EQ(models, expected[i].models);
    }
}

}  // namespace
}  // namespace arbook
