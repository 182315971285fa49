/*
 * Reads the bundle's tab-separated narration file into a map from clip path to text, which TextOf
 * then searches. A file that cannot be read leaves the map empty, while a bad line is logged with
 * its number and skipped, so the other lines still load.
 */
#include "engine/audio/NarrationTexts.h"

#include <algorithm>
#include <string>

#include "core/Result.h"
#include "core/Services.h"

namespace arbook {
namespace {

// What one line of the file says, as views into it.
struct Narration {
    std::string_view path;
    std::string_view text;
};

// Splits at the first two tabs; later tabs belong to the text. For "a.ogg<TAB>anna<TAB>Hello" the
// tabs are at 5 and 10, so the voice is the 4 characters from 6 and the text starts at 11. The
// voice must be there but is not kept. The result points into `line`, whose bytes must outlive it.
Result<Narration> ReadLine(std::string_view line) {
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos) return Failure("expected PATH<TAB>VOICE<TAB>TEXT");
    const std::string_view path = line.substr(0, first);
    const std::string_view voice = line.substr(first + 1, second - first - 1);
    const std::string_view text = line.substr(second + 1);
    if (path.empty()) return Failure("no clip path");
    if (voice.empty()) return Failure("no voice for " + Quoted(path));
    if (text.empty()) return Failure("no text for " + Quoted(path));
    // Text that does not come back the same from UTF-16 was not UTF-8.
    if (ToUtf8(FromUtf8(text)) != text)
        return Failure("the text of " + Quoted(path) + " is not UTF-8");
    return Narration{path, text};
}

}  // namespace

NarrationTexts NarrationTexts::Read(const std::filesystem::path& bundle, Logger& log) {
    NarrationTexts texts;
    const std::filesystem::path file = bundle / FileName;
    const auto inside = InBundle(bundle, std::string(FileName));
    if (!inside) {
        log.Error("captions: " + file.string() + ": the path leads out of the bundle");
        return texts;
    }
    const Result<std::string> bytes = ReadFileBytes(*inside, kLargestFile);
    if (!bytes) {
        log.Error("captions: " + file.string() + ": " + bytes.Error());
        return texts;
    }
    std::map<std::string, int, std::less<>> firstLine;
    const std::string_view all = *bytes;
    std::size_t start = 0;
    for (int number = 1; start < all.size(); ++number) {
        // Without a final newline, find gives npos and min turns it into the file's size, so the
        // last line is read too and the loop then ends.
        const std::size_t end = std::min(all.find('\n', start), all.size());
        std::string_view line = all.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        Result<Narration> read = ReadLine(line);
        if (read) {
            // The first good line for a path wins. A refused line is not entered in firstLine, so
            // a later correct line for the same path is still taken.
            if (const auto seen = firstLine.find(read->path); seen != firstLine.end())
                read = Failure(Quoted(read->path) + " again (first on line " +
                               std::to_string(seen->second) + ")");
        }
        if (!read) {
            log.Error("captions: " + file.string() + ":" + std::to_string(number) + ": " +
                      read.Error());
            continue;
        }
        firstLine.emplace(std::string(read->path), number);
        texts.texts_.emplace(std::string(read->path), FromUtf8(read->text));
    }
    return texts;
}

// Null when the file had no usable line for the clip. The pointer leads into this object's map, so
// it must not be used once the object is gone.
const Text* NarrationTexts::TextOf(std::string_view clipPath) const {
    const auto found = texts_.find(clipPath);
    return found != texts_.end() ? &found->second : nullptr;
}

}  // namespace arbook
