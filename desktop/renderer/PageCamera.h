#pragma once
// How the page and its model are seen: the view and the projection of the page renderer's world
// (the page in y = 0, one unit wide, its top edge towards -z). The renderer draws with it and the
// camera's pose makes one from what the camera sees, so it stands alone, on glm only.

#include <glm/mat4x4.hpp>

namespace arbook {

struct PageCamera {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
};

}  // namespace arbook
