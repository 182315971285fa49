#pragma once
// The scene watcher: the space bar steps to the next scene of the list, and in the two AR scenes of
// the book Ana the background music ends.

#include "core/Object.h"
#include "core/Reflection.h"

namespace arbook {

class SwapScenes final : public Component {
  public:
    static constexpr std::string_view TypeName = "SwapScenes";
    static void Register(TypeBuilder<SwapScenes>& type);

    void Update() override;
};

}  // namespace arbook
