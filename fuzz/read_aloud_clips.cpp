// A table of the quiz's read-aloud clips, read through its data type as a scene load reads the
// table a quiz screen names. A table that reads keeps what the speaker counts on.

#include <set>

#include "engine/scene/DataFile.h"
#include "fuzz/FuzzSupport.h"
#include "quiz/ReadAloudClips.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    constexpr const char* kFile = "read-aloud.json";
    WriteBytes(ScratchBundle() / kFile, Bytes(data, size));
    DataFile file(ScratchBundle(), kFile);
    const auto table = ReadAloudClips::FromData(file);
    RequireErrorLines(file.Outcome().Errors(), std::string(kFile) + ": ");
    Require((table == nullptr) == !file.Outcome(),
            "a table is refused without a reason, or read with problems");
    if (table == nullptr) return 0;
    for (const auto& [text, clip] : table->clips) {
        Require(static_cast<bool>(file.CheckAsset(clip.path)), "a missing clip is taken",
                clip.path);
        Require(table->ClipFor(text) == &clip, "a text is not found in its own table",
                ToUtf8(text));
    }
    return 0;
}
