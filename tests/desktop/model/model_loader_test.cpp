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
    // Round-trips through the generator's own text, so a test edits the layout GltfText writes.
    // The edits rely on its order: node 0 draws mesh 0, and accessors 0, 1 and 2 hold the
    // positions, normals and indices. The mesh sets no normals, yet the model has them.
    models::Mesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.indices = {0, 1, 2};
    return json::parse(
        models::GltfText({"Test", {models::Single("Corner", mesh, {0xff0000, 0.5f})}}));
}

// The stream is a temporary, closed at the end of the statement, so the bytes are on disk before a
// caller loads the file. Binary mode keeps line ends and zero bytes as given.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Each call overwrites the same organ.gltf, so one folder serves several loads in turn. Files a
// test put beside it stay, which is how a relative uri such as organ.bin is found.
Result<OrganModel> LoadText(const test::TempFolder& folder, const std::string& text) {
    const fs::path file = folder.Path() / "organ.gltf";
    Write(file, text);
    return OrganModel::Load(file);
}

// The triangle's 80 bytes of buffer: its positions, its normals, then its indices and padding.
std::string TriangleBytes(const std::vector<float>& positions) {
    // Nine floats of positions take 36 bytes, nine of normals 36 more, and four 16-bit indices 8:
    // 80 in all. A caller has to pass exactly nine floats, or the fixed offsets in WithBinary no
    // longer match.
    std::vector<float> floats = positions;
    const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    floats.insert(floats.end(), normals.begin(), normals.end());
    // The fourth index is padding only: the view over the indices covers 6 of these 8 bytes.
    const std::uint16_t indices[] = {0, 1, 2, 0};
    std::string bytes(reinterpret_cast<const char*>(floats.data()), floats.size() * sizeof(float));
    bytes.append(reinterpret_cast<const char*>(indices), sizeof indices);
    return bytes;
}

// The same triangle with its buffer in a file beside the model, its bytes given.
json WithBinary(const test::TempFolder& folder, const std::vector<float>& positions) {
    Write(folder.Path() / "organ.bin", TriangleBytes(positions));
    json gltf = Triangle();
    // Replaces the generator's buffer and views but keeps its accessors, which go on naming views
    // 0, 1 and 2. The views must therefore stay in the order positions, normals, indices.
    gltf["buffers"] = json::array({{{"uri", "organ.bin"}, {"byteLength", 80}}});
    gltf["bufferViews"] = json::array({{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
                                       {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 36}},
                                       {{"buffer", 0}, {"byteOffset", 72}, {"byteLength", 6}}});
    return gltf;
}

// Lowest byte first, whatever the machine's own order, as a binary glTF stores its integers: 84
// becomes the bytes 54 00 00 00 in hex.
std::string Word(std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    return bytes;
}

// A binary glTF of the JSON and the BIN chunk given, each padded to four bytes as glTF asks.
std::string Glb(std::string text, std::string bin) {
    // Rounds up to a multiple of four: 801 bytes become (801 + 3) / 4 * 4 = 804, while 804 stay
    // 804. The JSON is padded with spaces because a parser skips them at the end, where zero bytes
    // would be an error.
    text.resize((text.size() + 3) / 4 * 4, ' ');
    bin.resize((bin.size() + 3) / 4 * 4, '\0');
    // A chunk's length counts its padded data but not the 8 bytes of length and type in front of
    // it.
    std::string chunks = Word(static_cast<std::uint32_t>(text.size())) + "JSON" + text;
    // The zero that ends the type is added as a char, since a literal "BIN\0" would be appended
    // only up to its zero. With no binary data the chunk is left out altogether.
    if (!bin.empty()) chunks += Word(static_cast<std::uint32_t>(bin.size())) + "BIN" + '\0' + bin;
    // The length in the header covers the whole file, including these 12 bytes of magic, version
    // and length.
    return "glTF" + Word(2) + Word(static_cast<std::uint32_t>(12 + chunks.size())) + chunks;
}

// The triangle as a binary glTF, its buffer in the BIN chunk.
json GlbTriangle() {
    json gltf = Triangle();
    // In a binary glTF a first buffer without a uri stands for the BIN chunk. Its byteLength
    // stays, so the chunk given to Glb has to hold that many bytes.
    gltf["buffers"][0].erase("uri");
    return gltf;
}

// The triangle with asset.extras made of `levels` lists, each inside the one before: the file's
// JSON then nests 2 + levels deep.
std::string DeepExtras(std::size_t levels) {
    // The lists are spliced into the finished text, so the json library need not build or dump
    // thousands of nested values. The four characters replaced are the marker and its quotes,
    // which turns a string into a list. With 62 levels, the root object and asset bring the depth
    // to 64.
    json gltf = Triangle();
    gltf["asset"]["extras"] = "@@";
    std::string text = gltf.dump();
    return text.replace(text.find("\"@@\""), 4,
                        std::string(levels, '[') + std::string(levels, ']'));
}

// A chain of `length` nodes from the scene's root down to the triangle's, each moving the next
// half a unit along x.
json Chain(std::size_t length) {
    // Node i has node i + 1 as its child, and the triangle's node comes last. The scene still
    // lists node 0, now the head of the chain. A length of 3 gives two moving nodes above the
    // triangle, which lands at x = 1.
    json gltf = Triangle();
    json nodes = json::array();
    // Comparing i + 1 with the length avoids length - 1, which would wrap around for a length of
    // 0.
    for (std::size_t i = 0; i + 1 < length; ++i)
        nodes.push_back({{"children", {i + 1}}, {"translation", {0.5, 0, 0}}});
    nodes.push_back(gltf["nodes"][0]);
    gltf["nodes"] = nodes;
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
    // The holder is node 1 and becomes the only root. Node 0 must leave the scene's list, because
    // being both a root and a child would give it more than one parent.
    gltf["scenes"][0]["nodes"] = {1};
    const Result<OrganModel> loaded = LoadText(folder, gltf.dump());
    // An assertion that ends the test here, since the lines below reach into the loaded model and
    // a failed load has none.
    ASSERT_TRUE(loaded) << loaded.Error();
    // The holder has no mesh, so it moves the piece below it but makes no piece itself.
    ASSERT_EQ(loaded->Pieces().size(), 1u);
    const ModelPiece& piece = loaded->Pieces()[0];
    EXPECT_EQ(piece.name, "Corner");
    // Compares addresses: Find hands out the element of Pieces itself, not a copy.
    EXPECT_EQ(loaded->Find("Corner"), &piece);
    EXPECT_EQ(loaded->Find("Holder"), nullptr);
    ASSERT_EQ(piece.primitives.size(), 1u);
    const ModelPrimitive& triangle = piece.primitives[0];
    EXPECT_EQ(triangle.indices, (std::vector<std::uint32_t>{0, 1, 2}));
    // (1, 0, 0) turned to (0, 1, 0), then raised to (0, 3, 0).
    EXPECT_NEAR(triangle.vertices[1].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(triangle.vertices[1].position.y, 3.0f, 1e-5f);
    // The third corner (0, 1, 0) turns to (-1, 0, 0) and rises to (-1, 2, 0). Scaling or moving
    // before turning would give other numbers, so the two checked corners fix the order.
    EXPECT_NEAR(triangle.vertices[2].position.x, -1.0f, 1e-5f);
    // A turn about z leaves a normal along z as it was, and the move by 2 must not be added to a
    // direction.
    EXPECT_NEAR(triangle.vertices[0].normal.z, 1.0f, 1e-3f);
    // The bounds are those of the placed corners (0, 2), (0, 3) and (-1, 2), not of the mesh as
    // stored.
    EXPECT_NEAR(loaded->BoundsMin().x, -1.0f, 1e-5f);
    EXPECT_NEAR(loaded->BoundsMax().y, 3.0f, 1e-5f);
    // The generator was given the colour 0xff0000 and the roughness 0.5, so these lines check that
    // the material travels with the primitive.
    EXPECT_NEAR(triangle.baseColor.r, 1.0f, 1e-4f);
    EXPECT_NEAR(triangle.baseColor.g, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(triangle.roughness, 0.5f);
}

TEST(OrganModel, ReadsABufferBesideTheFileAndIgnoresPictures) {
    const test::TempFolder folder;
    json gltf = WithBinary(folder, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    // The entry has to leave the load unaffected; the geometry still comes from organ.bin.
    gltf["images"] = json::array({{{"uri", "data:image/png;base64,iVBORw0KGgo="}}});
    const Result<OrganModel> loaded = LoadText(folder, gltf.dump());
    ASSERT_TRUE(loaded) << loaded.Error();
    EXPECT_EQ(loaded->Pieces()[0].primitives[0].vertices.size(), 3u);
}

TEST(OrganModel, RefusesABrokenFileWithOneLineNamingIt) {
    const std::string good = Triangle().dump();
    // Starts from a fresh triangle each time, so a case carries its own edit and nothing left over
    // from another.
    const auto edited = [](const std::function<void(json&)>& edit) {
        json gltf = Triangle();
        edit(gltf);
        return gltf.dump();
    };
    // Captured by reference in the last case, which is built and run while this variable is still
    // alive.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        // Called only inside the loop, with that case's folder, so a case can lay files beside the
        // model before it is loaded.
        std::function<std::string(const test::TempFolder&)> text;
        // A part of the expected message, looked for anywhere after the load; the loop checks the
        // file name in front separately.
        const char* error;
    } cases[] = {
        {"empty", [](auto&) { return std::string(); }, "parse error at line 1"},
        {"zeros", [](auto&) { return test::Zeros(); }, "parse error at line 1"},
        {"cut short", [&](auto&) { return test::Truncated(good); }, "parse error at line 1"},
        {"nested without end", [](auto&) { return test::DeepOpen(); }, "parse error at line 1"},
        {"nested deep", [](auto&) { return test::DeepClosed(); }, ""},
        {"name not UTF-8",
         [&](auto&) {
             // The marker is swapped after the dump because the json library throws when asked to
             // dump a string that is not UTF-8. The quotes around it stay.
             std::string text = edited([](json& g) { g["nodes"][0]["name"] = "@@"; });
             return text.replace(text.find("@@"), 2, test::kNotUtf8);
         },
         ""},
        {"a list", [](auto&) { return std::string("[1, 2]"); }, ""},
        {"no scene",
         [&](auto&) {
             return edited([](json& g) {
                 g.erase("scenes");
                 // The default index goes along with the list; left behind, it would point at a
                 // scene that is missing, which is a different message.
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
                 // The copy is listed as a second root, so two separate nodes carry the name,
                 // rather than one node being reached twice.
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
             // This offset is beyond 2147483647, the largest signed 32-bit number, yet has to be
             // judged like the case above it, where four positions need 48 bytes of a 36-byte
             // view.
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
                 // The views named here exist and the types fit, so the entry is refused for being
                 // sparse and not for a bad reference.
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
                 // Both counts drop to 2 together. Changing only one would stop at the check that
                 // positions and normals agree, before index 2 is compared with the vertices 0 and
                 // 1.
                 g["accessors"][0]["count"] = 2;
                 g["accessors"][1]["count"] = 2;
             });
         },
         "mesh 0 primitive 0 indices name vertex 2 of 2"},
        {"indices of floats",
         [&](auto&) {
             return edited([](json& g) {
                 g["accessors"][2]["componentType"] = 5126;
                 // One float takes 4 bytes and fits the 6-byte view; three would take 12 and be
                 // refused for reaching past it instead of for their type.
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
                          // A scale of 0 along y presses the triangle onto a line, so it has no
                          // area left.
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
             // The file exists and holds the right 80 bytes, so only its place outside the model's
             // folder is wrong. It takes the temporary folder's own name to keep clear of other
             // files there, and the loop removes it, since the folder's own cleanup would not
             // reach it.
             Write(folder.Path().parent_path() / (folder.Path().filename().string() + ".bin"),
                   std::string(80, '\0'));
             return edited([&](json& g) {
                 g["buffers"][0]["uri"] = "../" + folder.Path().filename().string() + ".bin";
             });
         },
         ".bin"},
        {"position not a number",
         [&](const test::TempFolder& folder) {
             // The bad number has to come from a buffer file, because JSON has no way to write a
             // NaN. It is the x of the second corner.
             return WithBinary(folder, {0, 0, 0, nan, 0, 0, 0, 1, 0}).dump();
         },
         "mesh 0 primitive 0 POSITION holds a number that is not finite"},
    };
    // Whatever the damage, the error keeps one shape: a single entry, opening with the file's
    // path, with text after it and no line break.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps an organ.bin written by one from being found by the
        // next.
        const test::TempFolder folder;
        const Result<OrganModel> loaded = LoadText(folder, c.text(folder));
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.Errors().size(), 1u);
        const std::string name = (folder.Path() / "organ.gltf").string() + ": ";
        // Searching backwards from position 0 can only match at the very start, so this reads as
        // "starts with".
        EXPECT_EQ(loaded.Error().rfind(name, 0), 0u) << loaded.Error();
        EXPECT_GT(loaded.Error().size(), name.size());
        EXPECT_EQ(loaded.Error().find('\n'), std::string::npos) << loaded.Error();
        EXPECT_NE(loaded.Error().find(c.error), std::string::npos) << loaded.Error();
        // The buffer a case lays beside its folder goes with it.
        fs::remove(folder.Path().parent_path() / (folder.Path().filename().string() + ".bin"));
    }
}

TEST(OrganModel, ReadsABinaryGltfAndRefusesOneWhoseChunksDoNotFitTheFile) {
    const test::TempFolder folder;
    const std::string bin = TriangleBytes({0, 0, 0, 1, 0, 0, 0, 1, 0});
    // The file is a 12-byte header, an 8-byte chunk header with the padded JSON, then another
    // 8-byte header with the 80 bytes. The cases below cut or patch it at those offsets.
    const std::string good = Glb(GlbTriangle().dump(), bin);
    const fs::path file = folder.Path() / "organ.glb";
    Write(file, good);
    const Result<OrganModel> loaded = OrganModel::Load(file);
    ASSERT_TRUE(loaded) << loaded.Error();
    ASSERT_NE(loaded->Find("Corner"), nullptr);
    // The second corner at x = 1 shows that the positions were taken from the BIN chunk.
    EXPECT_FLOAT_EQ(loaded->Find("Corner")->primitives[0].vertices[1].position.x, 1.0f);

    const std::string text = GlbTriangle().dump();
    // With a text of 801 bytes, padded to 804, the header would stand at 12 + 8 + 804 = 824. The
    // text must be the same dump that went into the good file.
    const std::size_t binAt = 12 + 8 + (text.size() + 3) / 4 * 4;  // the BIN chunk's header
    // Overwrites one integer in a copy and leaves the size alone. Offset 4 is the version, 8 the
    // file's length and 12 the length of the JSON chunk.
    const auto patched = [&](std::size_t at, std::uint32_t value) {
        return std::string(good).replace(at, 4, Word(value));
    };
    // Most cases break one field and keep the rest consistent, so the intended check answers. For
    // the chunk header cut short, the file's length is raised by 4 to match the four bytes added:
    // both chunks fit, and what remains is half of a third header. A BIN chunk of 84 bytes needs
    // 92 with its header where 88 are left.
    const struct {
        const char* what;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"cut short in its header", good.substr(0, 16), "a binary glTF cut short in its header"},
        {"of version 1", patched(4, 1), "a binary glTF of version 1; only version 2 is read"},
        {"cut short", good.substr(0, good.size() - 4),
         "a binary glTF whose header gives " + std::to_string(good.size()) +
             " bytes, but the file holds " + std::to_string(good.size() - 4)},
        {"a JSON chunk longer than the file", patched(12, 1u << 30),
         "chunk 0 of the binary glTF reaches past the end of the file"},
        // Its header and bytes past the JSON would fit, but not with the header's 8 bytes.
        {"a BIN chunk 4 bytes longer than the file", patched(binAt, 84),
         "chunk 1 of the binary glTF reaches past the end of the file"},
        {"BIN first", std::string(good).replace(16, 4, std::string("BIN\0", 4)),
         "chunk 0 of the binary glTF is not its JSON"},
        {"a chunk header cut short",
         patched(8, static_cast<std::uint32_t>(good.size() + 4)) + std::string(4, '\0'),
         "chunk 2 of the binary glTF is cut short in its header"},
        {"JSON nested too deep", Glb(DeepExtras(15000), bin), "nested deeper than 64 levels"},
        {"no JSON", Glb("", bin), "parse error at line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(file, c.bytes);
        const Result<OrganModel> broken = OrganModel::Load(file);
        EXPECT_FALSE(broken);
        EXPECT_EQ(broken.Error().rfind(file.string() + ": ", 0), 0u) << broken.Error();
        EXPECT_NE(broken.Error().find(c.error), std::string::npos) << broken.Error();
    }
}

TEST(OrganModel, RefusesJsonNestedDeeperThanItsLimitBeforeTinygltfReadsIt) {
    const test::TempFolder folder;
    // The file's JSON nests 64 levels at most.
    EXPECT_TRUE(LoadText(folder, DeepExtras(kMaxModelDepth - 2)));
    const std::string file = (folder.Path() / "organ.gltf").string();
    for (const std::size_t levels : {std::size_t{kMaxModelDepth - 1}, std::size_t{15000}}) {
        SCOPED_TRACE(levels);
        const Result<OrganModel> loaded = LoadText(folder, DeepExtras(levels));
        EXPECT_FALSE(loaded);
        EXPECT_EQ(
            loaded.Error().rfind(file + ": nested deeper than 64 levels at line 1, column ", 0), 0u)
            << loaded.Error();
    }
}

TEST(OrganModel, PlacesAPieceAtTheEndOfAChainAsLongAsTheFileMayHoldNodes) {
    const test::TempFolder folder;
    // A walk that called itself once for each level would need 100000 nested calls at the longer
    // length, so this also guards the way the nodes are visited.
    for (const std::size_t length : {std::size_t{20000}, kMaxModelNodes}) {
        SCOPED_TRACE(length);
        const Result<OrganModel> loaded = LoadText(folder, Chain(length).dump());
        ASSERT_TRUE(loaded) << loaded.Error();
        const ModelPiece* corner = loaded->Find("Corner");
        ASSERT_NE(corner, nullptr);
        // Half a unit for each node above it: sums of halves are exact in floats.
        EXPECT_EQ(corner->boundsMin.x, 0.5f * static_cast<float>(length - 1));
        // The triangle is one unit wide. At 100000 nodes it spans 49999.5 to 50000.5, both exact
        // in a float, which is why no tolerance is given.
        EXPECT_EQ(corner->boundsMax.x, 0.5f * static_cast<float>(length - 1) + 1.0f);
    }
    // One node over the limit, and otherwise the same chain that was just accepted.
    const Result<OrganModel> longer = LoadText(folder, Chain(kMaxModelNodes + 1).dump());
    EXPECT_EQ(longer.Error(),
              (folder.Path() / "organ.gltf").string() + ": 100001 nodes, more than 100000");
}

TEST(OrganModel, FindsEachOfManyPiecesByNameAndRefusesANameGivenTwice) {
    const test::TempFolder folder;
    json gltf = Triangle();
    constexpr int kPieces = 10000;
    // Drops the triangle's own node, but its mesh stays as mesh 0 for the new nodes to share.
    gltf["nodes"] = json::array();
    gltf["scenes"][0]["nodes"] = json::array();
    // All of them draw the one mesh, each moved along x by its number.
    for (int i = 0; i < kPieces; ++i) {
        gltf["nodes"].push_back(
            {{"name", "p" + std::to_string(i)}, {"mesh", 0}, {"translation", {i, 0, 0}}});
        gltf["scenes"][0]["nodes"].push_back(i);
    }
    const Result<OrganModel> loaded = LoadText(folder, gltf.dump());
    ASSERT_TRUE(loaded) << loaded.Error();
    ASSERT_EQ(loaded->Pieces().size(), static_cast<std::size_t>(kPieces));
    // Samples eleven pieces, from p0 to p9970. Each must be the element at its own number, so
    // Pieces keeps the order in which the scene lists the nodes.
    for (int i = 0; i < kPieces; i += 997) {
        const ModelPiece* piece = loaded->Find("p" + std::to_string(i));
        ASSERT_NE(piece, nullptr) << i;
        EXPECT_EQ(piece, &loaded->Pieces()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(piece->boundsMin.x, static_cast<float>(i));
    }
    // Near misses: a bare prefix, one number past the last piece, another letter, and a zero too
    // many. Only an exact name may match.
    for (const char* missing : {"", "p", "p10000", "q0", "p00"})
        EXPECT_EQ(loaded->Find(missing), nullptr) << missing;

    // The last node takes the name of the second, so the clash lies between nodes far apart and
    // not side by side.
    gltf["nodes"][kPieces - 1]["name"] = "p1";
    EXPECT_EQ(LoadText(folder, gltf.dump()).Error(),
              (folder.Path() / "organ.gltf").string() + ": two nodes are named \"p1\"");
}

// Bytes this process has read from files so far, as Linux counts them.
std::uintmax_t BytesRead() {
    // The file holds pairs such as "rchar: 123", read until the wanted one turns up. The count
    // covers bytes handed over by read calls, even when they come from the page cache, so a cached
    // file still shows. It only grows, so callers take a difference.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uintmax_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    // Marks the test as failed but does not end it; the 0 returned is no measurement.
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

TEST(OrganModel, CountsEveryBufferItNamesAgainstItsBytesAndReadsAFileOnce) {
    const test::TempFolder folder;
    const std::string file = (folder.Path() / "organ.gltf").string();
    // A file of the triangle's bytes and then nothing, `size` bytes in all; every buffer of the
    // model names it.
    const auto named = [&](std::uintmax_t size, int buffers) {
        // Writes organ.bin anew with its 80 bytes before it is resized, so a call does not depend
        // on the size an earlier one left. The bytes added by growing it read as zeros.
        json gltf = WithBinary(folder, {0, 0, 0, 1, 0, 0, 0, 1, 0});
        fs::resize_file(folder.Path() / "organ.bin", size);
        gltf["buffers"] = json::array();
        for (int i = 0; i < buffers; ++i)
            gltf["buffers"].push_back({{"uri", "organ.bin"}, {"byteLength", size}});
        // The normals and indices from the last buffer.
        gltf["bufferViews"][1]["buffer"] = buffers - 1;
        // The positions stay in buffer 0. With more than one buffer the model therefore needs the
        // contents of the first and the last, although both name the same file.
        gltf["bufferViews"][2]["buffer"] = buffers - 1;
        return gltf.dump();
    };
    {
        // Named by two buffers, read once.
        const std::string text = named(12u << 20, 2);
        // Taken after the text is made, so only the load lies between the two readings. Writing
        // organ.gltf in between does not count as reading.
        const std::uintmax_t before = BytesRead();
        const Result<OrganModel> loaded = LoadText(folder, text);
        const std::uintmax_t read = BytesRead() - before;
        ASSERT_TRUE(loaded) << loaded.Error();
        EXPECT_EQ(loaded->Pieces()[0].primitives[0].indices, (std::vector<std::uint32_t>{0, 1, 2}));
        // At least the whole file of 12 MB, and less than 1 MB on top for the JSON and anything
        // else. Reading the file a second time would bring it to 24 MB.
        EXPECT_GE(read, 12u << 20);
        EXPECT_LT(read, 13u << 20);
    }
    // The sizes add up for each buffer that names the file, though it would be read once: 3 *
    // 12582912 = 37748736. In the second case a single 31 MB file is within the limit and only the
    // sum is over it.
    const struct {
        const char* what;
        std::uintmax_t size;
        int buffers;
        std::string error;
    } cases[] = {
        {"a 12 MB file named three times", 12u << 20, 3, "its buffers hold 37748736 bytes"},
        {"a 31 MB file named 60 times", 31u << 20, 60, "its buffers hold 1950351360 bytes"},
        {"a 33 MB file", 33u << 20, 1, "its buffers hold 34603008 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = named(c.size, c.buffers);
        // The model's own text counts toward the same limit, so its size is part of the message.
        EXPECT_EQ(LoadText(folder, text).Error(), file + ": " + c.error + " and its file " +
                                                      std::to_string(text.size()) +
                                                      ", more than 33554432 together");
    }
    // A buffer that claims less than its file holds: the file is not read past what is left.
    json small = WithBinary(folder, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    // The model claims 80 bytes of a file as large as the whole limit. What is left for it is the
    // limit less the JSON: with 1000 bytes of JSON, 33553432.
    fs::resize_file(folder.Path() / "organ.bin", kMaxModelBytes);
    const Result<OrganModel> claimed = LoadText(folder, small.dump());
    EXPECT_FALSE(claimed);
    EXPECT_NE(claimed.Error().find("organ.bin is larger than " +
                                   std::to_string(kMaxModelBytes - small.dump().size()) + " bytes"),
              std::string::npos)
        << claimed.Error();
}

TEST(OrganModel, RefusesAFileThatWouldTakeFarMoreToHoldThanItHolds) {
    const test::TempFolder folder;
    const auto with = [](const std::function<void(json&)>& edit) {
        json gltf = Triangle();
        edit(gltf);
        return gltf.dump();
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        // "{}", 3 bytes, is a material of 2 KB to tinygltf.
        {"120000 empty materials", with([](json& g) {
             // Added to the triangle's own material, so the primitive still names a valid one and
             // the number of entries is the only thing out of the ordinary.
             for (int i = 0; i < 120000; ++i) g["materials"].push_back(json::object());
         })},
        {"1800000 numbers of extras",
         with([](json& g) { g["asset"]["extras"] = std::vector<int>(1800000, 0); })},
        {"600000 empty samplers",
         with([](json& g) { g["samplers"] = std::vector<json>(600000, json::object()); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps the case honest: the text stays far below the 32 MB allowed for a file, so the
        // refusal has to come from what it would take in memory. The 1800000 numbers, for example,
        // are about 3.6 MB of text.
        EXPECT_LT(c.text.size(), std::size_t{4} << 20);
        const Result<OrganModel> loaded = LoadText(folder, c.text);
        EXPECT_FALSE(loaded);
        EXPECT_NE(loaded.Error().find(" MB to hold, more than 256 MB"), std::string::npos)
            << loaded.Error();
    }
}

TEST(OrganModel, RefusesMoreTrianglesThanItsLimitBeforeReadingTheirIndices) {
    const test::TempFolder folder;
    // One mesh of 1100000 triangles, all on vertex 0, drawn by two nodes: each piece has its
    // own copy.
    constexpr std::size_t kIndices = 3 * 1100000;
    json gltf = WithBinary(folder, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    Write(folder.Path() / "organ.bin",
          TriangleBytes({0, 0, 0, 1, 0, 0, 0, 1, 0}) + std::string(kIndices, '\0'));
    // One byte for each index keeps the file small: 80 + 3300000 = 3300080 bytes, well under the
    // size limit. The added zeros are at once the indices, naming vertex 0.
    gltf["buffers"][0]["byteLength"] = 80 + kIndices;
    gltf["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 80}, {"byteLength", kIndices}});
    gltf["accessors"].push_back(
        {{"bufferView", 3}, {"componentType", 5121}, {"count", kIndices}, {"type", "SCALAR"}});
    // Points the primitive at the new accessor, number 3, which reads the new view, also number 3.
    // The old accessor of three indices stays but is no longer drawn.
    gltf["meshes"][0]["primitives"][0]["indices"] = 3;
    gltf["nodes"] = {{{"name", "A"}, {"mesh", 0}}, {{"name", "B"}, {"mesh", 0}}};
    // With only A in the scene 1100000 triangles are drawn, under the limit of 2097152, which
    // shows that the file itself is acceptable.
    gltf["scenes"][0]["nodes"] = {0};
    const Result<OrganModel> one = LoadText(folder, gltf.dump());
    ASSERT_TRUE(one) << one.Error();
    // The same mesh drawn twice counts twice: 2200000 triangles are over the limit, though the
    // file's buffer has not grown.
    gltf["scenes"][0]["nodes"] = {0, 1};
    EXPECT_EQ(LoadText(folder, gltf.dump()).Error(),
              (folder.Path() / "organ.gltf").string() + ": more than 2097152 triangles");
}

TEST(OrganModel, RefusesAFileTooLargeOrMissingBeforeReadingIt) {
    const test::TempFolder folder;
    const fs::path large = folder.Path() / "large.gltf";
    Write(large, "{}");
    // Grows the file to 33554433 bytes, one over the limit. The expected message is about size
    // alone, although what follows the braces is not valid JSON either.
    fs::resize_file(large, kMaxModelBytes + 1);
    EXPECT_EQ(OrganModel::Load(large).Error(),
              large.string() + ": large.gltf is larger than 33554432 bytes");
    const fs::path missing = folder.Path() / "missing.gltf";
    const Result<OrganModel> none = OrganModel::Load(missing);
    EXPECT_FALSE(none);
    // Only the start is compared; whatever follows it in the message is left open.
    EXPECT_EQ(none.Error().rfind(missing.string() + ": cannot read missing.gltf", 0), 0u)
        << none.Error();
}

}  // namespace
}  // namespace arbook
