/*
 * Picks a medium by the file's extension and runs the check for it: the sound and model decoders
 * take the path themselves, a picture is first read into memory here, and a video has only its
 * first eight bytes read. CheckBundleAsset goes before that for a path from a bundle: it settles
 * where the path leads, then that a regular file is there, and opens it only when given decoders.
 * Errors nest, the inner text saying why and the outer putting the quoted path before it.
 */
#include "engine/media/MediaFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "core/Text.h"
#include "engine/base/FileReading.h"

namespace arbook {
namespace {

enum class Medium { Sound, Picture, Video, Model };

struct Extension {
    std::string_view name;
    Medium medium;
};
constexpr std::array<Extension, 14> kExtensions{{
    {".wav", Medium::Sound},
    {".ogg", Medium::Sound},
    {".oga", Medium::Sound},
    {".opus", Medium::Sound},
    {".flac", Medium::Sound},
    {".aif", Medium::Sound},
    {".aiff", Medium::Sound},
    {".png", Medium::Picture},
    {".jpg", Medium::Picture},
    {".jpeg", Medium::Picture},
    {".mp4", Medium::Video},
    {".m4v", Medium::Video},
    {".gltf", Medium::Model},
    {".glb", Medium::Model},
}};

// Only the last extension counts, in any case: "Cover.JPG" is a picture, while "cover.png.txt" has
// no medium.
std::optional<Medium> MediumOf(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Extension& known : kExtensions)
        if (known.name == extension) return known.medium;
    return std::nullopt;
}

// The bundled books' largest picture is 770 KB; past 16 MB, as for a downloaded picture, a file is
// refused unread.
constexpr std::uintmax_t kLargestPicture = Megabytes(16);

Result<void> OpenPicture(const std::filesystem::path& file, PictureDecoder& pictures) {
    const Result<std::string> bytes = ReadFileBytes(file, kLargestPicture);
    if (!bytes) return Failure(bytes.Errors());
    // The decoder gets a view into `bytes`, which must stay alive until Decode returns.
    const DecodedPicture picture =
        pictures.Decode({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
    if (!picture) return Failure("cannot be read as a picture (" + picture.Error() + ")");
    return {};
}

// An ISO base media file (MP4) begins with its 'ftyp' box: a 32-bit big-endian size, the type,
// then at least the major brand and its version.
Result<void> OpenVideo(const std::filesystem::path& file) {
    constexpr std::uint32_t kSmallestBox = 16;
    std::array<unsigned char, 8> head{};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(file, error);
    std::uint32_t size = 0;
    // Builds the big-endian size from the highest byte down: 00 00 00 18 gives 24.
    for (std::size_t i = 0; i < 4; ++i) size = (size << 8) | head[i];
    // A missing file or one under eight bytes shows in gcount. The `!error` test matters because
    // file_size returns the largest value on failure, which any box size would fit under.
    const bool ftyp =
        in.gcount() == static_cast<std::streamsize>(head.size()) &&
        std::string_view(reinterpret_cast<const char*>(head.data()) + 4, 4) == "ftyp" &&
        size >= kSmallestBox && !error && size <= length;
    if (!ftyp) return Failure("cannot be read as a video (no MP4 'ftyp' box at its start)");
    return {};
}

}  // namespace

Result<void> OpenMedia(const std::filesystem::path& file, const MediaDecoders& decoders) {
    const std::optional<Medium> medium = MediumOf(file);
    // An extension not in the table counts as success, with the file left unopened.
    if (!medium) return {};
    switch (*medium) {
        case Medium::Sound: {
            const Result<double> sound = decoders.sounds.Seconds(file);
            if (!sound) return Failure("cannot be read as a sound (" + sound.Error() + ")");
            return {};
        }
        case Medium::Picture:
            return OpenPicture(file, decoders.pictures);
        case Medium::Video:
            return OpenVideo(file);
        case Medium::Model: {
            const Result<void> model = decoders.models.Open(file);
            if (!model) return Failure("cannot be read as a model (" + model.Error() + ")");
            return {};
        }
    }
    return {};
}

Result<void> CheckBundleAsset(const std::filesystem::path& bundle, const std::string& path,
                              AssetCheck check) {
    const auto asset = InBundle(bundle, path);
    if (!asset) return Failure("asset path " + Quoted(path) + " must stay inside the bundle");
    // A name too long for the file system is as missing as any other.
    std::error_code error;
    // The overload with an error code returns false where the other would throw.
    if (!std::filesystem::is_regular_file(*asset, error))
        return Failure("missing asset " + Quoted(path));
    // The default check carries no decoders, so it ends once the file is known to exist.
    if (check.decoders != nullptr)
        if (const Result<void> opened = OpenMedia(*asset, *check.decoders); !opened)
            return Failure(Quoted(path) + " " + opened.Error());
    return {};
}

}  // namespace arbook
