// A bundle's scene list (scenes.json), read as the app reads it at start.

#include "engine/scene/SceneList.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    WriteBytes(ScratchBundle() / "scenes.json", Bytes(data, size));
    const auto list = SceneList::Read(ScratchBundle());
    const std::vector<std::string>& errors = list.Errors();
    RequireErrorLines(errors, "scenes.json: ");
    Require(list || !errors.empty(), "a scene list is refused without a reason");
    if (!list) return 0;
    Require(list->Count() > 0, "a scene list without scenes is taken");
    // A name reaches the first scene that has it; a later one is reported.
    for (int i = 0; i < list->Count(); ++i) {
        const SceneEntry& entry = list->At(i);
        if (entry.name.empty()) continue;
        Require(list->IndexOf(entry.name) == i || !errors.empty(),
                "a scene name is taken twice without a word", entry.name);
    }
    return 0;
}
