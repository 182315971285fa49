// The bundle's narrations.tsv, read for the captions' texts.

#include "engine/audio/NarrationTexts.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/RecordingLogger.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    const std::filesystem::path file = Scratch() / "narrations.tsv";
    WriteBytes(file, Bytes(data, size));
    test::RecordingLogger log;
    const NarrationTexts texts = NarrationTexts::Read(file, log);
    RequireErrorLines(log.errors, "captions: " + file.string() + ":");
    for (const auto& error : log.errors)
        Require(error.find(":0:") == std::string::npos, "an error on line 0", error);
    Require(texts.Size() <= size / 5 + 1, "more texts than lines could hold");
    return 0;
}
