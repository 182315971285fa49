#pragma once
// What each narration clip says, for captions: the bundle's narrations.tsv, one clip a line,
// PATH<TAB>VOICE<TAB>TEXT (the path relative to the bundle, the text UTF-8 to the line's end).
// Blank lines and lines that start with '#' are skipped.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "core/Text.h"
#include "engine/base/FileReading.h"

namespace arbook {

class Logger;

class NarrationTexts {
  public:
    static constexpr std::string_view FileName = "narrations.tsv";
    // The bundled books' file is 68 KB: one over 4 MB is no list of their narrations, and is
    // refused unread.
    static constexpr std::uintmax_t kLargestFile = Megabytes(4);

    // The bundle's file. Each bad line is one error naming the file and the line, and is left
    // out; a file that cannot be read, or that leads out of the bundle (a symbolic link to a file
    // elsewhere), is one error, and leaves no texts.
    static NarrationTexts Read(const std::filesystem::path& bundle, Logger& log);

    // The text spoken in the clip at `clipPath`; null when the bundle gives none.
    const Text* TextOf(std::string_view clipPath) const;
    std::size_t Size() const { return texts_.size(); }

  private:
    std::map<std::string, Text, std::less<>> texts_;
};

}  // namespace arbook
