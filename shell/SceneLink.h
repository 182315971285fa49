#pragma once
// A link for scene authors: loads the scene its field names, the way the scene loader's
// operations load theirs, so a scene added to a bundle can be reached from a button without
// taking over one of the catalogue's operations.

#include <string_view>

#include "core/Component.h"
#include "core/Reflection.h"

namespace arbook {

class SceneLink final : public Component {
  public:
    static constexpr std::string_view TypeName = "SceneLink";
    static void Register(TypeBuilder<SceneLink>& type);

    void Load();

  private:
    SceneName scene;  // a name or an alias of the scene list, checked when the scene is read
};

}  // namespace arbook
