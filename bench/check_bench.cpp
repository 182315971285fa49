// What `arbook check` costs on a bundle of N generated objects, each holding a reference to its
// scene's last object: a form's field reference or a button's binding. Every reference names the
// last of its scene's siblings, the most a path step could cost without an index. A scene file
// holds at most 8 MB (a larger one is refused), so the objects go in scenes of 50,000 at most.
// Each check is the arbook program started as a person starts it, timed from its exec to its
// exit, with its own peak resident memory (counter peak_MB); file_MB is the scene files' size.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/ProgramRun.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

constexpr long kObjectsAScene = 50000;

void WriteScene(const fs::path& file, long objects) {
    std::ofstream scene(file);
    scene << R"({"objects": [{"name": "Holder", "children": [)" << '\n';
    for (long i = 0; i + 1 < objects; ++i) {
        scene << R"({"name": "o)" << i << R"(", "components": [)";
        if (i % 2 == 0)
            scene << R"({"type": "ARSHindi", "URL": "", "feedback": "Holder/Last"})";
        else
            scene << R"({"type": "Button", "onClick": [{"object": "Holder/Last", )"
                  << R"("component": "ARSHindi", "op": "Send"}]})";
        scene << "]},\n";
    }
    scene << R"({"name": "Last", "components": [{"type": "InputField"}, )"
          << R"({"type": "ARSHindi", "URL": "", "feedback": "Holder/Last"}]}]}]})" << '\n';
}

// The bundle's scene files' size in bytes.
std::uintmax_t WriteBundle(const fs::path& bundle, long objects) {
    fs::create_directories(bundle / "scenes");
    std::ofstream list(bundle / "scenes.json");
    list << R"({"scenes": [)";
    std::uintmax_t bytes = 0;
    for (long first = 0, index = 0; first < objects; first += kObjectsAScene, ++index) {
        const std::string name = "Big" + std::to_string(index);
        list << (index > 0 ? ", " : "") << R"({"name": ")" << name << R"(", "file": "scenes/)"
             << name << R"(.json"})";
        const fs::path file = bundle / "scenes" / (name + ".json");
        WriteScene(file, std::min(kObjectsAScene, objects - first));
        bytes += fs::file_size(file);
    }
    list << "]}";
    return bytes;
}

void BM_CheckScene(benchmark::State& state) {
    test::TempFolder bundle;
    const std::uintmax_t bytes = WriteBundle(bundle.Path(), state.range(0));
    long peak = 0;
    for (auto _ : state) {
        const bench::ProgramRun run =
            bench::RunProgram({ARBOOK_PROGRAM, "check", bundle.Path().string()});
        if (!run.problem.empty() || run.exitCode != 0) {
            state.SkipWithError(run.problem.empty() ? "the generated scene has problems"
                                                    : run.problem.c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakKilobytes);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckScene)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
}  // namespace arbook

BENCHMARK_MAIN();
