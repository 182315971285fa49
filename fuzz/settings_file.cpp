// The stored settings (settings.json in the data folder), loaded as at start. Whatever the file
// holds, it is either read or set aside under a new name with one error, never lost.

#include <fstream>
#include <iterator>

#include "backends/posix/PosixFiles.h"
#include "engine/settings/SettingsFile.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/RecordingLogger.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    namespace fs = std::filesystem;
    const fs::path folder = Scratch() / "data";
    // The folder starts empty for each input, so that the single file counted after the load can
    // only come from this one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string_view bytes = Bytes(data, size);
    WriteBytes(folder / "settings.json", bytes);

    test::RecordingLogger log;
    const SettingsMap values = SettingsFile(folder, SystemFiles()).Load(log);
    // Together with the empty check below, this leaves exactly one error on the refusal path,
    // which is what log.errors[0] stands for there.
    Require(log.errors.size() <= 1, "a load reports more than one error");
    RequireErrorLines(log.errors, "settings: ");
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path());
    Require(names.size() == 1, "a load leaves other than one file in the folder");
    // The log decides which case applies, not the map: a file that is read may hold no settings at
    // all, so empty values alone do not mean a refusal.
    if (log.errors.empty()) {
        Require(names[0].filename() == "settings.json", "a read file was moved");
        return 0;
    }
    Require(values.empty(), "a refused file still gave settings");
    Require(names[0].filename().string().starts_with("settings.json.broken-"),
            "a refused file is not set aside", names[0].string());
    // The bytes are read back unconverted, so even a changed line end or a dropped NUL would show.
    std::ifstream in(names[0], std::ios::binary);
    const std::string aside{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Require(aside == bytes, "the file set aside is not the file that was there");
    // The message must give the new path, which is how a person finds the file again.
    Require(log.errors[0].find(names[0].string()) != std::string::npos,
            "the error does not say where the file went", log.errors[0]);
    return 0;
}
