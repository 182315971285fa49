/*
 * Registration turns the catalogue into operations; each lambda captures its scene name by value,
 * because the loop's entry is gone when a button calls it.
 */
#include "shell/SceneLoader.h"

#include "shell/SceneCatalogue.h"

namespace arbook {

void SceneLoader::Register(TypeBuilder<SceneLoader>& type) {
    for (const CatalogueEntry& entry : kSceneCatalogue)
        type.Op(std::string(entry.operation),
                [scene = entry.scene](SceneLoader& loader) { loader.Scenes().LoadScene(scene); });
}

}  // namespace arbook
