// A config.json laid over the built-in settings, as the app reads the bundle's and the data
// folder's at start.

#include "app/ConfigDefaults.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/RecordingLogger.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    const std::filesystem::path file = Scratch() / "config.json";
    WriteBytes(file, Bytes(data, size));
    test::RecordingLogger log;
    ConfigTable config(kConfigDefaults);
    config.ReadFile(file, log);
    RequireErrorLines(log.errors, "configuration: " + file.string() + ": ");
    return 0;
}
