// A config.json laid over the built-in settings, as the app reads the bundle's and the data
// folder's at start, and each value it gives judged by its setting's kind.

#include "composition/ConfigDefaults.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    const std::filesystem::path file = Scratch() / "config.json";
    WriteBytes(file, Bytes(data, size));
    ConfigTable config(kConfigDefaults);
    const auto read = config.ReadFile(file);
    RequireErrorLines(read.Errors(), "configuration: " + file.string() + ": ");
    // Every value the file gave is judged by its setting's kind, as a run and `arbook check` do.
    RequireErrorLines(config.CheckKinds().Errors(), "configuration: " + file.string() + ": ");
    return 0;
}
