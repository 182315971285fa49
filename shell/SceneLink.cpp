/*
 * Loads the scene its one field names, converting the name from UTF-8 for the loader.
 */
#include "shell/SceneLink.h"

#include "core/Runtime.h"

namespace arbook {

void SceneLink::Register(TypeBuilder<SceneLink>& type) {
    type.Field("scene", &SceneLink::scene).Op("Load", &SceneLink::Load);
}

void SceneLink::Load() {
    Scenes().LoadScene(FromUtf8(scene.name));
}

}  // namespace arbook
