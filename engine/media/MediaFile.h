#pragma once
// Opening a bundle's sound, picture, video or model file as the app would when it plays or shows
// it, to find a broken one before a user does. Which one a file is, its name says.

#include <filesystem>
#include <string>

#include "core/Result.h"
#include "engine/media/ModelDecoder.h"
#include "engine/media/PictureDecoder.h"
#include "engine/media/SoundDecoder.h"

namespace arbook {

// The decoders the app plays and shows its media with.
struct MediaDecoders {
    SoundDecoder& sounds;
    PictureDecoder& pictures;
    ModelDecoder& models;
};

// Whether the file, named as a sound (.wav, .ogg, .oga, .opus, .flac, .aif, .aiff), a picture
// (.png, .jpg, .jpeg), a video (.mp4, .m4v) or a model (.gltf, .glb), opens as one; else one line
// saying why. Other files are not opened: what reads them is not known here.
//   sounds: the sound decoder reads the file's header, as the audio output does;
//   pictures: the picture decoder decodes the whole picture, within its pixel limit, from a file
//   of at most 16 MB;
//   videos: the file begins with an ISO base media file's 'ftyp' box (no decoder is at hand);
//   models: the model decoder reads the whole model, as the window does before drawing it.
Result<void> OpenMedia(const std::filesystem::path& file, const MediaDecoders& decoders);

// How far a reader checks the assets it is given: that each file is there, as a scene load does,
// or, given the decoders, also that each sound, picture, video and model opens with them
// (`arbook check`), which takes longer.
struct AssetCheck {
    static AssetCheck Exists() { return {}; }
    static AssetCheck Opens(const MediaDecoders& decoders) { return {&decoders}; }
    const MediaDecoders* decoders = nullptr;
};

// Whether `path` names a file of the bundle; else one line saying why: it leaves the bundle (by
// its own parts or through a symbolic link), or is missing, or under AssetCheck::Opens(DECODERS)
// does not open as what its name says.
Result<void> CheckBundleAsset(const std::filesystem::path& bundle, const std::string& path,
                              AssetCheck check = AssetCheck::Exists());

}  // namespace arbook
