#include "composition/RunOptions.h"

#include "core/Services.h"
#include "engine/base/ConfigTable.h"

namespace arbook {

// The settings' layers, lowest first: built-in defaults, the bundle's config.json (the bundled
// books point the forms at the local inbox), the data folder's config.json, then --set.
bool Configure(const RunOptions& options, ConfigTable& config, Logger& log) {
    const auto report = [&log](const Result<void>& read) {
        for (const auto& error : read.Errors()) log.Error(error);
    };
    report(config.ReadBundleFile(options.content));
    // A run without a data folder keeps nothing of its own, settings included.
    if (!options.data.empty()) report(config.ReadFile(options.data / "config.json"));
    for (const auto& assignment : options.settings) {
        if (const auto set = config.Set(assignment); !set) {
            log.Error("--set: " + set.Error());
            return false;
        }
    }
    return true;
}

std::filesystem::path OutboxFolder(const std::filesystem::path& data) {
    return data / "outbox";
}

}  // namespace arbook
