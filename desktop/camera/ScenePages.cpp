/*
 * Walks the scene graph once, opening a page at each image target and filing buttons and models
 * under the page that owns them.
 */
#include "desktop/camera/ScenePages.h"

#include "core/Model.h"
#include "core/SceneGraph.h"
#include "core/Tracking.h"

namespace arbook {
namespace {

// The search starts at the object itself, so a target owns what sits on its own object too.
const ImageTarget* NearestTarget(const Object& object) {
    for (const Object* at = &object; at != nullptr; at = at->Parent())
        if (const auto* target = at->GetComponent<ImageTarget>()) return target;
    return nullptr;
}

}  // namespace

std::vector<ScenePage> GatherPages(const SceneGraph& graph) {
    std::vector<ScenePage> pages;
    // A page comes before everything below it, so the owner is always among those found.
    const auto ownerOf = [&pages](const Object& object) -> ScenePage* {
        const ImageTarget* target = NearestTarget(object);
        // Without a target above it, a button or model belongs to no page and is left out.
        for (ScenePage& page : pages)
            if (target != nullptr && page.target.Get() == target) return &page;
        return nullptr;
    };
    graph.ForEachObject([&](const Object& object) {
        // Must come first: a button or model on the same object looks for this page.
        if (ImageTarget* target = object.GetComponent<ImageTarget>())
            pages.push_back({target, {}, {}});
        if (VirtualButton* button = object.GetComponent<VirtualButton>())
            if (ScenePage* page = ownerOf(object)) page->buttons.emplace_back(button);
        if (Model* model = object.GetComponent<Model>())
            if (ScenePage* page = ownerOf(object)) page->models.emplace_back(model);
    });
    return pages;
}

}  // namespace arbook
