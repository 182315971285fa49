// Reading organ models: a good file's pieces land in model space; a broken one is refused with
// one line that names the file and what is wrong, and never ends the program.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "desktop/model/OrganModel.h"
#include "tests/support/BadInput.h"
#include "tests/support/TempFolder.h"
#include "tools/models/GltfWriter.h"

namespace arbook {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// One triangle in the corner of the xy plane, as the generator writes a model.
json Triangle() {
    models::Mesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.indices = {0, 1, 2};
    return json::parse(
        models::GltfText({"Test", {models::Single("Corner", mesh, {0xff0000, 0.5f})}}));
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

Result<OrganModel> LoadText(const test::TempFolder& folder, const std::string& text) {
    const fs::path file = folder.Path() / "organ.gltf";
    Write(file, text);
    return OrganModel::Load(file);
}

// The same triangle with its buffer in a file beside the model, its bytes given.
json WithBinary(const test::TempFolder& folder, const std::vector<float>& positions) {
    std::vector<float> floats = positions;
    const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    floats.insert(floats.end(), normals.begin(), normals.end());
    const std::uint16_t indices[] = {0, 1, 2, 0};
    std::ofstream out(folder.Path() / "organ.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(floats.data()),
              static_cast<std::streamsize>(floats.size() * sizeof(float)));
    out.write(reinterpret_cast<const char*>(indices), sizeof indices);
    out.close();
    json gltf = Triangle();
    gltf["buffers"] = json::array({{{"uri", "organ.bin"}, {"byteLength", 80}}});
    gltf["bufferViews"] = json::array({{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
                                       {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 36}},
                                       {{"buffer", 0}, {"byteOffset", 72}, {"byteLength", 6}}});
    return gltf;
}

TEST(OrganModel, ReadsEachNamedMeshNodeIntoModelSpace) {
    const test::TempFolder folder;
    json gltf = Triangle();
    // The piece hangs under a node that moves it up by 2 and turns it a quarter about z.
    gltf["nodes"].push_back({{"name", "Holder"},
                             {"children", {0}},
                             {"translation", {0, 2, 0}},
                             {"rotation", {0, 0, std::sqrt(0.5), std::sqrt(0.5)}}});
    gltf["scenes"][0]["nodes"] = {1};
    const Result<OrganModel> loaded = LoadText(folder, gltf.dump());
    ASSERT_TRUE(loaded) << loaded.Error();
    ASSERT_EQ(loaded->Pieces().size(), 1u);
    const ModelPiece& piece = loaded->Pieces()[0];
    EXPECT_EQ(piece.name, "Corner");
    EXPECT_EQ(loaded->Find("Corner"), &piece);
    EXPECT_EQ(loaded->Find("Holder"), nullptr);
    ASSERT_EQ(piece.primitives.size(), 1u);
    const ModelPrimitive& triangle = piece.primitives[0];
    EXPECT_EQ(triangle.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    // (1, 0, 0) turned to (0, 1, 0), then raised to (0, 3, 0).
    EXPECT_NEAR(triangle.vertices[1].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(triangle.vertices[1].position.y, 3.0f, 1e-5f);
    EXPECT_NEAR(triangle.vertices[2].position.x, -1.0f, 1e-5f);
    EXPECT_NEAR(triangle.vertices[0].normal.z, 1.0f, 1e-3f);
    EXPECT_NEAR(loaded->BoundsMin().x, -1.0f, 1e-5f);
    EXPECT_NEAR(loaded->BoundsMax().y, 3.0f, 1e-5f);
    EXPECT_NEAR(triangle.baseColor.r, 1.0f, 1e-4f);
    EXPECT_NEAR(triangle.baseColor.g, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(triangle.roughness, 0.5f);
}

TEST(OrganModel, ReadsABufferBesideTheFileAndIgnoresPictures) {
    const test::TempFolder folder;
    json gltf = WithBinary(folder, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    gltf["images"] = json::array({{{"uri", "data:image/png;base64,iVBORw0KGgo="}}});
    const Result<OrganModel> loaded = LoadText(folder, gltf.dump());
    ASSERT_TRUE(loaded) << loaded.Error();
    EXPECT_EQ(loaded->Pieces()[0].primitives[0].vertices.size(), 3u);
}

TEST(OrganModel, RefusesABrokenFileWithOneLineNamingIt) {
    const std::string good = Triangle().dump();
    const auto edited = [](const std::function<void(json&)>& edit) {
        json gltf = Triangle();
        edit(gltf);
        return gltf.dump();
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::function<std::string(const test::TempFolder&)> text;
        const char* error;
    } cases[] = {
        {"empty", [](auto&) { return std::string(); }, "parse error at line 1"},
        {"zeros", [](auto&) { return test::Zeros(); }, "parse error at line 1"},
        {"cut short", [&](auto&) { return test::Truncated(good); }, "parse error at line 1"},
        {"nested without end", [](auto&) { return test::DeepOpen(); }, "parse error at line 1"},
        {"nested deep", [](auto&) { return test::DeepClosed(); }, ""},
        {"name not UTF-8",
         [&](auto&) {
             std::string text = edited([](json& g) { g["nodes"][0]["name"] = "@@"; });
             return text.replace(text.find("@@"), 2, test::kNotUtf8);
         },
         ""},
        {"a list", [](auto&) { return std::string("[1, 2]"); }, ""},
        {"no scene",
         [&](auto&) {
             return edited([](json& g) {
                 g.erase("scenes");
                 g.erase("scene");
             });
         },
         "the file has no scene"},
        {"default scene missing", [&](auto&) { return edited([](json& g) { g["scene"] = 5; }); },
         "the default scene 5 is missing"},
        {"node missing",
         [&](auto&) { return edited([](json& g) { g["scenes"][0]["nodes"] = {7}; }); },
         "node 7 is missing"},
        {"node listed twice",
         [&](auto&) { return edited([](json& g) {
                          g["scenes"][0]["nodes"] = {0, 0};
                      }); },
         "node 0 has more than one parent"},
        {"node its own child",
         [&](auto&) { return edited([](json& g) { g["nodes"][0]["children"] = {0}; }); },
         "node 0 has more than one parent"},
        {"mesh missing", [&](auto&) { return edited([](json& g) { g["nodes"][0]["mesh"] = 4; }); },
         "node 0 names mesh 4, which is missing"},
        {"mesh node without a name",
         [&](auto&) { return edited([](json& g) { g["nodes"][0].erase("name"); }); },
         "node 0 has a mesh but no name"},
        {"two pieces of one name",
         [&](auto&) {
             return edited([](json& g) {
                 g["nodes"].push_back(g["nodes"][0]);
                 g["scenes"][0]["nodes"] = {0, 1};
             });
         },
         "two nodes are named \"Corner\""},
        {"a name with a control character, twice",
         [&](auto&) {
             return edited([](json& g) {
                 g["nodes"][0]["name"] = "A\x01";
                 g["nodes"].push_back(g["nodes"][0]);
                 g["scenes"][0]["nodes"] = {0, 1};
             });
         },
         "two nodes are named \"A\\u0001\""},
        {"no scene node with a mesh",
         [&](auto&) { return edited([](json& g) { g["nodes"][0].erase("mesh"); }); },
         "the scene has no node with a mesh"},
        {"points",
         [&](auto&) {
             return edited([](json& g) { g["meshes"][0]["primitives"][0]["mode"] = 0; });
         },
         "mesh 0 primitive 0 draws mode 0; only triangles are drawn"},
        {"no positions",
         [&](auto&) {
             return edited(
                 [](json& g) { g["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); });
         },
         "mesh 0 primitive 0 has no POSITION"},
        {"no normals",
         [&](auto&) {
             return edited(
                 [](json& g) { g["meshes"][0]["primitives"][0]["attributes"].erase("NORMAL"); });
         },
         "mesh 0 primitive 0 has no NORMAL"},
        {"normals of integers",
         [&](auto&) { return edited([](json& g) { g["accessors"][1]["componentType"] = 5123; }); },
         "mesh 0 primitive 0 NORMAL is not three floats a vertex"},
        {"normals of two numbers",
         [&](auto&) { return edited([](json& g) { g["accessors"][1]["type"] = "VEC2"; }); },
         "mesh 0 primitive 0 NORMAL is not three floats a vertex"},
        {"fewer normals than positions",
         [&](auto&) { return edited([](json& g) { g["accessors"][1]["count"] = 2; }); },
         "mesh 0 primitive 0 has 3 positions but 2 normals"},
        {"accessor past its view",
         [&](auto&) { return edited([](json& g) { g["accessors"][0]["count"] = 4; }); },
         "accessor 0 reaches past the end of its buffer view"},
        {"accessor far past its view",
         [&](auto&) {
             return edited([](json& g) { g["accessors"][0]["byteOffset"] = 4000000000u; });
         },
         "accessor 0 reaches past the end of its buffer view"},
        {"view past its buffer",
         [&](auto&) { return edited([](json& g) { g["bufferViews"][0]["byteOffset"] = 200; }); },
         ""},
        {"stride narrower than a vertex",
         [&](auto&) { return edited([](json& g) { g["bufferViews"][0]["byteStride"] = 8; }); },
         "accessor 0 has elements wider than their stride"},
        {"accessor without a view",
         [&](auto&) { return edited([](json& g) { g["accessors"][0].erase("bufferView"); }); },
         "accessor 0 has no buffer view"},
        {"sparse accessor",
         [&](auto&) {
             return edited([](json& g) {
                 g["accessors"][0]["sparse"] = {
                     {"count", 1},
                     {"indices", {{"bufferView", 2}, {"componentType", 5123}}},
                     {"values", {{"bufferView", 0}}}};
             });
         },
         "accessor 0 is sparse, which is not supported"},
        {"index past the vertices",
         [&](auto&) {
             return edited([](json& g) {
                 g["accessors"][0]["count"] = 2;
                 g["accessors"][1]["count"] = 2;
             });
         },
         "mesh 0 primitive 0 indices name vertex 2 of 2"},
        {"indices of floats",
         [&](auto&) {
             return edited([](json& g) {
                 g["accessors"][2]["componentType"] = 5126;
                 g["accessors"][2]["count"] = 1;
             });
         },
         "mesh 0 primitive 0 indices are not unsigned integers"},
        {"part of a triangle",
         [&](auto&) { return edited([](json& g) { g["accessors"][2]["count"] = 2; }); },
         "mesh 0 primitive 0 has 2 indices, which is no whole number of triangles"},
        {"material missing",
         [&](auto&) {
             return edited([](json& g) { g["meshes"][0]["primitives"][0]["material"] = 3; });
         },
         "mesh 0 primitive 0 names material 3, which is missing"},
        {"matrix of 15 numbers",
         [&](auto&) {
             return edited([](json& g) { g["nodes"][0]["matrix"] = std::vector<int>(15, 1); });
         },
         "node 0 has a matrix that is not 16 finite numbers"},
        {"flattened by its scale",
         [&](auto&) { return edited([](json& g) {
                          g["nodes"][0]["scale"] = {1, 0, 1};
                      }); },
         "node 0 (\"Corner\") is flattened by its transform"},
        {"buffer named in broken UTF-8",
         [&](auto&) { return edited([](json& g) { g["buffers"][0]["uri"] = "%C3(%FF.bin"; }); },
         "File not found : \xEF\xBF\xBD(\xEF\xBF\xBD.bin"},
        {"buffer file missing",
         [&](auto&) { return edited([](json& g) { g["buffers"][0]["uri"] = "missing.bin"; }); },
         "missing.bin"},
        {"buffer outside the folder",
         [&](const test::TempFolder& folder) {
             Write(folder.Path().parent_path() / (folder.Path().filename().string() + ".bin"),
                   std::string(80, '\0'));
             return edited([&](json& g) {
                 g["buffers"][0]["uri"] = "../" + folder.Path().filename().string() + ".bin";
             });
         },
         ".bin"},
        {"position not a number",
         [&](const test::TempFolder& folder) {
             return WithBinary(folder, {0, 0, 0, nan, 0, 0, 0, 1, 0}).dump();
         },
         "mesh 0 primitive 0 POSITION holds a number that is not finite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::TempFolder folder;
        const Result<OrganModel> loaded = LoadText(folder, c.text(folder));
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.Errors().size(), 1u);
        const std::string name = (folder.Path() / "organ.gltf").string() + ": ";
        EXPECT_EQ(loaded.Error().rfind(name, 0), 0u) << loaded.Error();
        EXPECT_GT(loaded.Error().size(), name.size());
        EXPECT_EQ(loaded.Error().find('\n'), std::string::npos) << loaded.Error();
        EXPECT_NE(loaded.Error().find(c.error), std::string::npos) << loaded.Error();
    }
}

TEST(OrganModel, RefusesAFileTooLargeOrMissingBeforeReadingIt) {
    const test::TempFolder folder;
    const fs::path large = folder.Path() / "large.gltf";
    Write(large, "{}");
    fs::resize_file(large, kMaxModelFileBytes + 1);
    EXPECT_EQ(OrganModel::Load(large).Error(),
              large.string() + ": large.gltf is larger than 33554432 bytes");
    const fs::path missing = folder.Path() / "missing.gltf";
    const Result<OrganModel> none = OrganModel::Load(missing);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Error().rfind(missing.string() + ": cannot read missing.gltf", 0), 0u)
        << none.Error();
}

}  // namespace
}  // namespace arbook
