// What `arbook check` costs on one generated scene of N objects, each holding a reference to the
// scene's last object: a form's field reference or a button's binding. Every reference names the
// last of N siblings, the most a path step could cost without an index. Each check runs in a child
// process of its own, so that its peak resident memory (counter peak_MB) is its own; file_MB is
// the scene file's size.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Commands.h"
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

// The check's exit code and its peak resident memory in kB.
std::pair<int, long> CheckInChild(const fs::path& bundle) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::ostringstream out;
        ::_exit(CheckBundle(bundle, out));
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

void BM_CheckScene(benchmark::State& state) {
    test::TempFolder bundle;
    WriteScene(bundle.Path(), state.range(0));
    long peak = 0;
    for (auto _ : state) {
        const auto [exitCode, maxrss] = CheckInChild(bundle.Path());
        if (exitCode != 0) {
            state.SkipWithError("the generated scene has problems");
            break;
        }
        peak = std::max(peak, maxrss);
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
    ->UseRealTime();

}  // namespace
}  // namespace arbook

BENCHMARK_MAIN();
