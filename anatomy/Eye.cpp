/*
 * Publishes the eye's seven narration references under their member names, so that scene data can
 * fill them by name; no operation is registered.
 */
#include "anatomy/Eye.h"

namespace arbook {

void Eye::Register(TypeBuilder<Eye>& type) {
    type.Field("PupilAudio", &Eye::PupilAudio)
        .Field("LensAudio", &Eye::LensAudio)
        .Field("CorneaAudio", &Eye::CorneaAudio)
        .Field("IrisAudio", &Eye::IrisAudio)
        .Field("OpticNerveAudio", &Eye::OpticNerveAudio)
        .Field("RetinaAudio", &Eye::RetinaAudio)
        .Field("EyeAudio", &Eye::EyeAudio);
}

}  // namespace arbook
