#pragma once
// Navigation: one operation per catalogue entry, each asking the runtime to load its scene by name
// in place of the loaded scenes. No fields, no state, no history.

#include "core/Object.h"
#include "core/Reflection.h"

namespace arbook {

class SceneLoader final : public Component {
  public:
    static constexpr std::string_view TypeName = "SceneLoader";
    static void Register(TypeBuilder<SceneLoader>& type);
};

}  // namespace arbook
