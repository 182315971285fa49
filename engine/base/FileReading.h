#pragma once
// Reading the files that come from outside the app (a bundle, the data folder's config.json): a
// path that a bundle names leads to a file inside that bundle, and no file is read past a size
// limit, so that a bundle can neither make the app read (and quote) another file of the machine
// nor a huge or endless file fill its memory.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/Result.h"

namespace arbook {

// A size limit of N MB (MiB, as the messages name it).
constexpr std::uintmax_t Megabytes(std::uintmax_t n) {
    return n << 20;
}

// The file that `path`, relative to the bundle, names there, resolved through every symbolic link
// on its way; none when the path is empty, absolute or climbs with "..", or resolves to a place
// outside the bundle's folder (itself resolved). A path that cannot be resolved at all (a name
// too long for the file system) is kept as it is: opening it fails the same way.
std::optional<std::filesystem::path> InBundle(const std::filesystem::path& bundle,
                                              const std::string& path);

// The bytes of a regular file of at most `limit` bytes; else "cannot be read (WHY)": it is not a
// file (a folder, or a pipe, which might never end), it is larger than the limit ("larger than
// 8 MB"), or what the system said.
Result<std::string> ReadFileBytes(const std::filesystem::path& file, std::uintmax_t limit);

}  // namespace arbook
