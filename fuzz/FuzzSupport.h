#pragma once
// What the fuzz targets share: the entry point libFuzzer (or the corpus replay) calls, a scratch
// folder for readers that take their input from a file, and the checks that every reader's errors
// must pass whatever the input.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace arbook::fuzz {

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A new folder of this process under the system's temporary folder, removed at exit.
const std::filesystem::path& Scratch();

// A scratch content bundle: every entry of the bundled books but their scene list, hard-linked, so
// that the assets authored content names exist. Made once; the target writes its own files in it.
const std::filesystem::path& ScratchBundle();

// Creates or replaces the file with exactly these bytes.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

// When `holds` is false, says what broke and aborts, so that the fuzzer keeps the input.
void Require(bool holds, std::string_view what, std::string_view detail = {});

// A reader's error must name where it is (start with `where`) and stay one line of well-formed
// UTF-8 without control characters, whatever the input held.
void RequireErrorLine(std::string_view error, std::string_view where);
void RequireErrorLines(const std::vector<std::string>& errors, std::string_view where);

}  // namespace arbook::fuzz
