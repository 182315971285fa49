// The bundle's narrations.tsv, read for the captions' texts.

#include "engine/audio/NarrationTexts.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/RecordingLogger.h"

// The input becomes the table file; each logged error must then point at a line of it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    const std::filesystem::path file = Scratch() / "narrations.tsv";
    WriteBytes(file, Bytes(data, size));
    test::RecordingLogger log;
    const NarrationTexts texts = NarrationTexts::Read(Scratch(), log);
    const std::string where = "captions: " + file.string() + ":";
    RequireErrorLines(log.errors, where);
    for (const auto& error : log.errors) {
        // FILE:LINE: with a line from 1.
        const std::size_t digits = error.find_first_not_of("0123456789", where.size());
        // In an error that goes on with 12: after the file's path and colon, digits lands on the
        // colon behind 12. The npos test stands before error[digits] because npos also passes the
        // first comparison.
        Require(digits > where.size() && digits != std::string::npos && error[digits] == ':' &&
                    error[where.size()] != '0',
                "an error without its line", error);
    }
    // The division rounds down and one is added, so 12 bytes allow at most 3 texts and an empty
    // file at most 1.
    Require(texts.Size() <= size / 5 + 1, "more texts than lines could hold");
    return 0;
}
