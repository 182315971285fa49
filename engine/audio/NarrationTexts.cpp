#include "engine/audio/NarrationTexts.h"

#include <fstream>

#include "core/Services.h"

namespace arbook {
namespace {

// The problem with one line, or empty for a good line.
std::string Problem(std::string_view line, std::string_view& path, std::string_view& text) {
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos) return "expected PATH<TAB>VOICE<TAB>TEXT";
    path = line.substr(0, first);
    const std::string_view voice = line.substr(first + 1, second - first - 1);
    text = line.substr(second + 1);
    if (path.empty()) return "no clip path";
    if (voice.empty()) return "no voice for " + Quoted(path);
    if (text.empty()) return "no text for " + Quoted(path);
    // Text that does not come back the same from UTF-16 was not UTF-8.
    if (ToUtf8(FromUtf8(text)) != text) return "the text of " + Quoted(path) + " is not UTF-8";
    return {};
}

}  // namespace

NarrationTexts NarrationTexts::Read(const std::filesystem::path& file, Logger& log) {
    NarrationTexts texts;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.Error("captions: " + file.string() + ": cannot be read");
        return texts;
    }
    std::map<std::string, int, std::less<>> firstLine;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        std::string_view path;
        std::string_view text;
        std::string problem = Problem(line, path, text);
        if (problem.empty()) {
            if (const auto seen = firstLine.find(path); seen != firstLine.end())
                problem =
                    Quoted(path) + " again (first on line " + std::to_string(seen->second) + ")";
        }
        if (!problem.empty()) {
            log.Error("captions: " + file.string() + ":" + std::to_string(number) + ": " + problem);
            continue;
        }
        firstLine.emplace(std::string(path), number);
        texts.texts_.emplace(std::string(path), FromUtf8(text));
    }
    return texts;
}

const Text* NarrationTexts::TextOf(std::string_view clipPath) const {
    const auto found = texts_.find(clipPath);
    return found != texts_.end() ? &found->second : nullptr;
}

}  // namespace arbook
