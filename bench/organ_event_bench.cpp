// One virtual-button event on the skeleton, the catalogue's largest organ in pieces and
// narrations: time per event and heap allocations per event (there should be none).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/NativeBackends.h"
#include "bench/AllocationCounter.h"
#include "composition/AppTypes.h"
#include "composition/Composition.h"
#include "core/Tracking.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A bundle of one scene holding the skeleton with every field wired, its narrations on a real clip.
fs::path WriteSkeletonBundle(const TypeInfo& skeleton) {
    std::string pattern = (fs::temp_directory_path() / "arbook-bench-XXXXXX").string();
    const fs::path bundle = ::mkdtemp(pattern.data());
    fs::create_directories(bundle / "audio");
    fs::copy_file(fs::path(ARBOOK_CONTENT_DIR) / "audio/en/skull/MainAudio.wav",
                  bundle / "audio/clip.wav");
    json objects = json::array();
    json organ{{"type", skeleton.name}};
    for (const auto& field : skeleton.fields) {
        json object{{"name", field.name}};
        if (field.componentType == "VirtualButton")
            object["components"] = {{{"type", "VirtualButton"}}};
        else if (field.componentType == "AudioSource")
            object["components"] = {{{"type", "AudioSource"}, {"clip", "audio/clip.wav"}}};
        objects.push_back(object);
        organ[field.name] = field.name;
    }
    objects.push_back({{"name", "Organ"}, {"components", {organ}}});
    std::ofstream(bundle / "scene.json") << json{{"objects", objects}}.dump();
    std::ofstream(bundle / "scenes.json")
        << json{{"scenes", {{{"name", "AR"}, {"file", "scene.json"}}}}}.dump();
    return bundle;
}

void BM_SkeletonEvent(benchmark::State& state) {
    ComponentRegistry types;
    RegisterAppTypes(types);
    const fs::path bundle = WriteSkeletonBundle(*types.Find("Skeleton"));
    RunOptions run;
    run.content = bundle;
    run.seed = 1;
    Composition app({.run = run}, NativeBackends());
    Engine& engine = *app.engine;
    engine.Boot();
    engine.RunFrame();  // the start step registers the handlers

    // Covering and uncovering the radius button: rows that hide nearly every piece, then show all.
    VirtualButton& button = *engine.Graph().Find("RadiusButton")->GetComponent<VirtualButton>();
    button.Press();
    button.Release();  // clip lengths are read once, on the first events
    const long before = bench::Allocations();
    long events = 0;
    for (auto _ : state) {
        if (events % 2 == 0)
            button.Press();
        else
            button.Release();
        ++events;
    }
    state.counters["allocations_per_event"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(events);
    fs::remove_all(bundle);
}
BENCHMARK(BM_SkeletonEvent)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace arbook

BENCHMARK_MAIN();
