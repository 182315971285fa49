// What reading an organ model costs as it grows, and what the crafted files that once broke the
// reader cost now. Each load runs in a child process of its own, so that its peak resident memory
// is its own: peak_MB is that peak less an idle child's, file_MB the model's file with its
// buffers.
//   BM_LoadPieces/N: N pieces, each a named node drawing one shared triangle from a place of its
//     own, as a file of many small parts lists them (kMaxModelNodes allows 100000).
//   BM_LoadOwnMeshes/N: N pieces, each with a mesh and accessors of its own in one .bin file;
//     the reckoning of what tinygltf holds stops this layout short of 100000 pieces.
//   BM_LoadBundled: the bundle's largest organ, Skeleton.gltf (22 pieces).
//   BM_RefuseCrafted/K: the files of an outside attack, each refused.

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "desktop/model/OrganModel.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One triangle's buffer: positions, normals, then three 16-bit indices and their padding.
std::string TriangleBytes() {
    const float floats[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const std::uint16_t indices[] = {0, 1, 2, 0};
    return std::string(reinterpret_cast<const char*>(floats), sizeof floats) +
           std::string(reinterpret_cast<const char*>(indices), sizeof indices);
}

json Skeleton() {
    return {{"asset", {{"version", "2.0"}}},
            {"scene", 0},
            {"scenes", {{{"nodes", json::array()}}}},
            {"nodes", json::array()},
            {"meshes", json::array()},
            {"materials",
             {{{"pbrMetallicRoughness",
                {{"baseColorFactor", {0.8, 0.3, 0.3, 1}}, {"roughnessFactor", 0.6}}}}}},
            {"accessors", json::array()},
            {"bufferViews", json::array()},
            {"buffers", json::array()}};
}

json Accessor(int view, std::size_t offset, int componentType, const char* type) {
    return {{"bufferView", view},
            {"byteOffset", offset},
            {"componentType", componentType},
            {"count", 3},
            {"type", type}};
}

// Writes the model into `folder` and gives its file.
fs::path WritePieces(const fs::path& folder, long pieces) {
    json gltf = Skeleton();
    const std::string bytes = TriangleBytes();
    std::ofstream(folder / "pieces.bin", std::ios::binary) << bytes;
    gltf["buffers"].push_back({{"uri", "pieces.bin"}, {"byteLength", bytes.size()}});
    gltf["bufferViews"] = {
        {{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 72}, {"byteStride", 12}},
        {{"buffer", 0}, {"byteOffset", 72}, {"byteLength", 6}}};
    gltf["accessors"] = {Accessor(0, 0, 5126, "VEC3"), Accessor(0, 36, 5126, "VEC3"),
                         Accessor(1, 0, 5123, "SCALAR")};
    gltf["meshes"].push_back(
        {{"primitives",
          {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 2}, {"material", 0}}}}});
    for (long i = 0; i < pieces; ++i) {
        gltf["nodes"].push_back({{"name", "Piece" + std::to_string(i)},
                                 {"mesh", 0},
                                 {"translation", {i % 100, i / 100 % 100, i / 10000}}});
        gltf["scenes"][0]["nodes"].push_back(i);
    }
    const fs::path file = folder / "pieces.gltf";
    std::ofstream(file) << gltf.dump();
    return file;
}

fs::path WriteOwnMeshes(const fs::path& folder, long pieces) {
    json gltf = Skeleton();
    const std::string one = TriangleBytes();
    {
        std::ofstream bin(folder / "meshes.bin", std::ios::binary);
        for (long i = 0; i < pieces; ++i) bin << one;
    }
    const std::size_t size = one.size() * static_cast<std::size_t>(pieces);
    gltf["buffers"].push_back({{"uri", "meshes.bin"}, {"byteLength", size}});
    gltf["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 0}, {"byteLength", size}});
    for (long i = 0; i < pieces; ++i) {
        const std::size_t at = one.size() * static_cast<std::size_t>(i);
        const auto first = static_cast<int>(gltf["accessors"].size());
        gltf["accessors"].push_back(Accessor(0, at, 5126, "VEC3"));
        gltf["accessors"].push_back(Accessor(0, at + 36, 5126, "VEC3"));
        gltf["accessors"].push_back(Accessor(0, at + 72, 5123, "SCALAR"));
        gltf["meshes"].push_back({{"primitives",
                                   {{{"attributes", {{"POSITION", first}, {"NORMAL", first + 1}}},
                                     {"indices", first + 2},
                                     {"material", 0}}}}});
        gltf["nodes"].push_back({{"name", "Piece" + std::to_string(i)}, {"mesh", i}});
        gltf["scenes"][0]["nodes"].push_back(i);
    }
    const fs::path file = folder / "meshes.gltf";
    std::ofstream(file) << gltf.dump();
    return file;
}

struct ChildRun {
    int exitCode = -1;
    long maxrssKb = 0;
};

// Runs `work` in a child; its exit code is 0 when `work` says so.
ChildRun InChild(const std::function<bool()>& work) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

double FileMegabytes(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder)) bytes += entry.file_size();
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Loads `file` once per iteration, each time in a child, expecting it to load or to be refused.
void LoadInChildren(benchmark::State& state, const fs::path& file, bool loads) {
    // A child starts with what this process holds: what writing the file freed goes back to
    // the system first, so that the child's own allocations show in its peak.
    ::malloc_trim(0);
    const long idle = InChild([] { return true; }).maxrssKb;
    long peak = 0;
    for (auto _ : state) {
        const ChildRun run =
            InChild([&] { return static_cast<bool>(OrganModel::Load(file)) == loads; });
        if (run.exitCode != 0) {
            const Result<OrganModel> why = OrganModel::Load(file);
            state.SkipWithError((loads ? why.Error() : "a crafted file loaded").c_str());
            return;
        }
        peak = std::max(peak, run.maxrssKb);
    }
    state.counters["peak_MB"] = static_cast<double>(std::max(0L, peak - idle)) / 1024.0;
    state.counters["file_MB"] = FileMegabytes(file.parent_path());
}

void BM_LoadPieces(benchmark::State& state) {
    const test::TempFolder folder;
    LoadInChildren(state, WritePieces(folder.Path(), state.range(0)), true);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadPieces)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LoadOwnMeshes(benchmark::State& state) {
    const test::TempFolder folder;
    LoadInChildren(state, WriteOwnMeshes(folder.Path(), state.range(0)), true);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadOwnMeshes)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LoadBundled(benchmark::State& state) {
    const fs::path file = fs::path(ARBOOK_CONTENT_DIR) / "models" / "Skeleton.gltf";
    for (auto _ : state) {
        const Result<OrganModel> model = OrganModel::Load(file);
        if (!model) {
            state.SkipWithError(model.Error().c_str());
            return;
        }
        benchmark::DoNotOptimize(model->Pieces().data());
    }
}
BENCHMARK(BM_LoadBundled)->Unit(benchmark::kMillisecond);

// 0: asset.extras 15000 lists deep (30 KB); 1: 60 buffers of one 31 MB file (3 KB beside it);
// 2: 330000 pieces of one mesh (11 MB); 3: 120000 empty materials (360 KB).
void BM_RefuseCrafted(benchmark::State& state) {
    const test::TempFolder folder;
    json gltf = json::parse(
        R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"name": "A"}]})");
    const fs::path file = folder.Path() / "crafted.gltf";
    std::string text;
    switch (state.range(0)) {
        case 0:
            gltf["asset"]["extras"] = "@@";
            text = gltf.dump();
            text.replace(text.find("\"@@\""), 4, std::string(15000, '[') + std::string(15000, ']'));
            break;
        case 1: {
            std::ofstream(folder.Path() / "big.bin").close();
            fs::resize_file(folder.Path() / "big.bin", 31u << 20);
            gltf["buffers"] =
                std::vector<json>(60, {{"uri", "big.bin"}, {"byteLength", 31u << 20}});
            text = gltf.dump();
            break;
        }
        case 2:
            for (int i = 0; i < 330000; ++i)
                gltf["nodes"].push_back({{"name", std::to_string(i)}, {"mesh", 0}});
            text = gltf.dump();
            break;
        default:
            gltf["materials"] = std::vector<json>(120000, json::object());
            text = gltf.dump();
            break;
    }
    std::ofstream(file) << text;
    LoadInChildren(state, file, false);
}
BENCHMARK(BM_RefuseCrafted)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace arbook

BENCHMARK_MAIN();
