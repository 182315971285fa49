#include "tests/support/RunBackends.h"

#include <filesystem>

#include "tests/support/PowerLossDisk.h"
#include "tests/support/portable/WavSounds.h"

namespace arbook::test {

// Files on a disk in memory, whose power is never cut; sounds from their WAV headers. Nothing
// goes out: no network, no opener, no browser sign-in.
Backends RunBackends() {
    static PowerLossDisk disk(std::filesystem::temp_directory_path());
    static WavSounds sounds;
    return {.files = disk, .sounds = sounds};
}

}  // namespace arbook::test
