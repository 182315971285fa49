// One frame of the runtime over a scene of 500 objects, 100 of them with a per-frame step, and
// the heap allocations a steady frame makes (there should be none).

#include <benchmark/benchmark.h>

#include "app/NativeBackends.h"
#include "bench/AllocationCounter.h"
#include "composition/Composition.h"
#include "core/Object.h"

namespace arbook {
namespace {

// A typical per-frame step: a little arithmetic on its own fields.
class Spinner final : public Component {
  public:
    static constexpr std::string_view TypeName = "Spinner";
    static void Register(TypeBuilder<Spinner>& type) { type.Field("speed", &Spinner::speed); }
    void Update() override { angle += speed * DeltaTime(); }

  private:
    float speed = 30;
    float angle = 0;
};

class Marker final : public Component {
  public:
    static constexpr std::string_view TypeName = "Marker";
    static void Register(TypeBuilder<Marker>& /*type*/) {}
};

void BM_Frame(benchmark::State& state) {
    RunOptions run;
    run.content = ARBOOK_CONTENT_DIR;
    run.seed = 1;
    // The engine needs a scene list; the benchmark installs its own scene instead of loading one.
    Composition app({.run = run,
                     .registerMore =
                         [](ComponentRegistry& registry) {
                             registry.Add<Spinner>();
                             registry.Add<Marker>();
                         }},
                    NativeBackends());
    Engine& engine = *app.engine;
    const ComponentRegistry& registry = app.registry;

    // 50 panels of 9 children each, plus the panels' own parents: 500 objects in all.
    SceneGraph& graph = engine.Graph();
    auto root = graph.NewObject(u"");
    int objects = 0;
    int spinners = 0;
    for (int group = 0; group < 25; ++group) {
        Object& outer = graph.AddChild(*root, graph.NewObject(u"Group"));
        ++objects;
        for (int panel = 0; panel < 2; ++panel) {
            Object& inner = graph.AddChild(outer, graph.NewObject(u"Panel"));
            ++objects;
            graph.AddComponent(inner, *registry.Find("Marker"));
            for (int leaf = 0; leaf < 9; ++leaf) {
                Object& item = graph.AddChild(inner, graph.NewObject(u"Item"));
                ++objects;
                if (leaf % 2 == 0 && spinners < 100) {
                    graph.AddComponent(item, *registry.Find("Spinner"));
                    ++spinners;
                }
            }
        }
    }
    graph.ReplaceScene(std::move(root));
    engine.RunFrame();  // start steps

    const long before = bench::Allocations();
    long frames = 0;
    for (auto _ : state) {
        engine.RunFrame();
        ++frames;
    }
    state.counters["objects"] = objects;
    state.counters["per_frame_components"] = spinners;
    state.counters["allocations_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace arbook

BENCHMARK_MAIN();
