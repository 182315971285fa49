// What `arbook check` costs on one generated scene of N objects, each holding a reference to the
// scene's last object: a form's field reference or a button's binding. Every reference names the
// last of N siblings, the most a path step could cost without an index. Each check is the arbook
// program started as a person starts it, timed from its exec to its exit, with its own peak
// resident memory (counter peak_MB); file_MB is the scene file's size.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/ProgramRun.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

void WriteScene(const fs::path& bundle, long objects) {
    fs::create_directories(bundle / "scenes");
    std::ofstream(bundle / "scenes.json")
        << R"({"scenes": [{"name": "Big", "file": "scenes/Big.json"}]})";
    std::ofstream scene(bundle / "scenes/Big.json");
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

void BM_CheckScene(benchmark::State& state) {
    test::TempFolder bundle;
    WriteScene(bundle.Path(), state.range(0));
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
    state.counters["file_MB"] =
        static_cast<double>(fs::file_size(bundle.Path() / "scenes/Big.json")) / (1024.0 * 1024.0);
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
