/*
 * Fills the caller's registry with the component types that bundle checking and the type listing
 * work from.
 */
#include "app/AppTypes.h"

#include "engine/widgets/EngineTypes.h"
#include "shell/ConsentManager.h"
#include "shell/SceneLoader.h"

namespace arbook {

void RegisterAppTypes(ComponentRegistry& registry) {
    RegisterEngineTypes(registry);
    registry.Add<ConsentManager>();
    registry.Add<SceneLoader>();
}

}  // namespace arbook
