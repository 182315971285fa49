#pragma once
// The eye's narrations. Unlike the organ controllers it has no pieces, no buttons and no
// operations: scene data fills the references and nothing plays them.

#include "core/Audio.h"
#include "core/Object.h"
#include "core/Reflection.h"

namespace arbook {

class Eye final : public Component {
  public:
    static constexpr std::string_view TypeName = "Eye";
    static void Register(TypeBuilder<Eye>& type);

  private:
    Ref<AudioSource> PupilAudio;
    Ref<AudioSource> LensAudio;
    Ref<AudioSource> CorneaAudio;
    Ref<AudioSource> IrisAudio;
    Ref<AudioSource> OpticNerveAudio;
    Ref<AudioSource> RetinaAudio;
    Ref<AudioSource> EyeAudio;
};

}  // namespace arbook
