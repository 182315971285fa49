#pragma once
// The scene's printed pages, gathered once a frame for the two that need them: the camera, which
// looks for every page and judges every printed button, and the window, which draws the pages
// that are shown with their buttons and models. Each page is an image target; a printed button
// or a model belongs to the nearest image target at or above its object.

#include <vector>

#include "core/Ref.h"

namespace arbook {

class ImageTarget;
class Model;
class SceneGraph;
class VirtualButton;

// Everything of the page, shown or not: what is drawn is what is active in the hierarchy then.
struct ScenePage {
    Ref<ImageTarget> target;
    std::vector<Ref<VirtualButton>> buttons;
    std::vector<Ref<Model>> models;
};

// In scene order: the active scene's tree, then the kept-alive objects.
std::vector<ScenePage> GatherPages(const SceneGraph& graph);

}  // namespace arbook
