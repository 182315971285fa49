#pragma once
// The music keeper: the first keeper created lives on across every scene load, and with it the
// music on its object; any further keeper removes its own object at its creation.

#include "core/Object.h"
#include "core/Reflection.h"

namespace arbook {

class BGmusic final : public Component {
  public:
    static constexpr std::string_view TypeName = "BGmusic";
    static void Register(TypeBuilder<BGmusic>& type);

    // The current keeper; none before the first and once its object is destroyed.
    static BGmusic* Instance() { return instance.Get(); }

    void Awake() override;

  private:
    // Shared by the whole class; never cleared by hand, it reads as none after destruction.
    static inline Ref<BGmusic> instance;
};

}  // namespace arbook
