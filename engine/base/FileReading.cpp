/*
 * Settles which file a bundle's path leads to, and reads a regular file into memory under a byte
 * limit. InBundle opens nothing: it returns a path for the caller to read.
 */
#include "engine/base/FileReading.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

namespace arbook {
namespace {

namespace fs = std::filesystem;

Failure TooLarge(std::uintmax_t limit) {
    // Whole megabytes are named as such: 8388608 gives "8 MB", 1500 gives "1500 bytes".
    const std::string size = limit % Megabytes(1) == 0
                                 ? std::to_string(limit / Megabytes(1)) + " MB"
                                 : std::to_string(limit) + " bytes";
    return Failure("cannot be read (larger than " + size + ")");
}

}  // namespace

std::optional<fs::path> InBundle(const fs::path& bundle, const std::string& path) {
    const fs::path named(path);
    if (named.empty() || !named.is_relative()) return std::nullopt;
    if (std::find(named.begin(), named.end(), fs::path("..")) != named.end()) return std::nullopt;
    std::error_code error;
    const fs::path root = fs::canonical(bundle, error);
    if (error) return bundle / named;
    // The weak form also resolves a path whose last parts do not exist, so a missing file is not
    // an error here.
    const fs::path resolved = fs::weakly_canonical(root / named, error);
    if (error) return root / named;
    // Compares whole path components, not characters: with the root /a/book, /a/book2/x differs at
    // the second name and is refused.
    const auto [end, ignored] =
        std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    if (end != root.end()) return std::nullopt;
    return resolved;
}

Result<std::string> ReadFileBytes(const fs::path& file, std::uintmax_t limit) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error) return Failure("cannot be read (" + error.message() + ")");
    if (!fs::is_regular_file(status)) return Failure("cannot be read (not a file)");
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) return Failure("cannot be read (" + error.message() + ")");
    if (size > limit) return TooLarge(limit);
    std::ifstream in(file, std::ios::binary);
    if (!in) return Failure("cannot be read");
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    // The file may grow while it is read (or be one whose size says nothing, as under /proc):
    // the limit holds all the same.
    std::array<char, 16384> buffer;
    // The last, partly filled read fails but still delivers bytes, which the count catches.
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
        const auto read = static_cast<std::size_t>(in.gcount());
        // The bytes held never exceed the limit, so this subtraction cannot wrap below zero.
        if (read > limit - bytes.size()) return TooLarge(limit);
        bytes.append(buffer.data(), read);
    }
    if (in.bad()) return Failure("cannot be read");
    return bytes;
}

}  // namespace arbook
