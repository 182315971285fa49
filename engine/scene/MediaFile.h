#pragma once
// Opening a bundle's sound, picture or video file as the app would when it plays or shows it, to
// find a broken one before a user does. Which one a file is, its name says.

#include <filesystem>
#include <optional>
#include <string>

namespace arbook {

// Why the file, named as a sound (.wav, .ogg, .oga, .opus, .flac, .aif, .aiff), a picture (.png,
// .jpg, .jpeg) or a video (.mp4, .m4v), does not open as one, or none. Other files are not
// opened: what reads them is not known here.
//   sounds: libsndfile opens the file and reads its header, as the audio backend does;
//   pictures: the picture decoder decodes the whole picture, within its pixel limit;
//   videos: the file begins with an ISO base media file's 'ftyp' box (no decoder is at hand).
std::optional<std::string> MediaProblem(const std::filesystem::path& file);

// How far a reader checks the assets it is given: that each file is there, as a scene load does,
// or also that each sound, picture and video opens (`arbook check`), which takes longer.
enum class AssetCheck { Exists, Opens };

// Why `path` does not name a file of the bundle (it leaves the bundle, or is missing, or under
// AssetCheck::Opens does not open as what its name says), or none when it does.
std::optional<std::string> BundleAssetProblem(const std::filesystem::path& bundle,
                                              const std::string& path,
                                              AssetCheck check = AssetCheck::Exists);

}  // namespace arbook
