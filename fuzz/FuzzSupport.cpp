/*
 * Gives the fuzz targets a scratch folder, a content bundle inside it and checks that abort on a
 * broken promise. The folder is made on the first call of Scratch and kept until exit, so the
 * inputs of one process share it and overwrite each other's files. The checks on error lines all
 * end in Require, which also guards the setup here.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <system_error>

#include "tests/support/TestBundle.h"

namespace arbook::fuzz {
namespace {

namespace fs = std::filesystem;

fs::path& ScratchPath() {
    static fs::path path;
    return path;
}

void RemoveScratch() {
    // Keeps remove_all from throwing out of an exit handler.
    std::error_code ignored;
    fs::remove_all(ScratchPath(), ignored);
}

// Well-formed UTF-8 as the Unicode standard defines it (table 3-7), written out here rather than
// taken from the app's own conversions, which the targets check.
bool IsWellFormedUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        const unsigned char lead = byte(i);
        std::size_t length = 1;
        // The range allowed to the second byte, narrowed below for four lead bytes: E0 80 and F0
        // 80 would be overlong, ED A0 a surrogate, F4 90 beyond U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            // 80 to BF cannot lead, C0 and C1 would be overlong, and F5 to FF lead nothing up to
            // U+10FFFF.
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = byte(i + k);
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xBF;
            if (next < min || next > max) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

const fs::path& Scratch() {
    fs::path& path = ScratchPath();
    if (path.empty()) {
        std::string pattern = (fs::temp_directory_path() / "arbook-fuzz-XXXXXX").string();
        Require(::mkdtemp(pattern.data()) != nullptr, "cannot make a scratch folder", pattern);
        path = pattern;
        // Registered after ScratchPath has built its static path, so the removal runs before that
        // path is destroyed.
        std::atexit(RemoveScratch);
    }
    return path;
}

const fs::path& ScratchBundle() {
    static const fs::path bundle = [] {
        const fs::path folder = Scratch() / "bundle";
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(ARBOOK_CONTENT_DIR)) {
            // Left unlinked so that a target can write its own: through a hard link, WriteBytes
            // would truncate the original content.
            if (entry.path().filename() == "scenes.json") continue;
            test::LinkTree(entry.path(), folder / entry.path().filename());
        }
        return folder;
    }();
    return bundle;
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(out), "cannot write a scratch file", file.string());
}

void Require(bool holds, std::string_view what, std::string_view detail) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %.*s\n  %.*s\n", static_cast<int>(what.size()),
                 what.data(), static_cast<int>(detail.size()), detail.data());
    // abort runs no atexit handlers, so the scratch folder outlives a failure.
    std::abort();
}

void RequireErrorLine(std::string_view error, std::string_view where) {
    Require(error.starts_with(where), "an error does not say where it is", error);
    Require(IsWellFormedUtf8(error), "an error is not well-formed UTF-8", error);
    // Without the cast, bytes of 0x80 and up would be negative where char is signed and fail the
    // first comparison.
    for (const char c : error)
        Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F,
                "an error holds a control character", error);
}

void RequireErrorLines(const std::vector<std::string>& errors, std::string_view where) {
    for (const auto& error : errors) RequireErrorLine(error, where);
}

}  // namespace arbook::fuzz
