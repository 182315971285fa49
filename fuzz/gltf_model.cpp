// An organ model as the window reads it, from glTF's JSON text or a binary glTF: pieces with names
// of their own that find them, whole triangles on vertices that exist, no more pieces, vertices
// and triangles than the limits allow, finite positions inside the model's bounds and normals of
// unit length; or a refusal with one line naming the file.

#include <cmath>
#include <set>

#include "desktop/model/OrganModel.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    const Result<OrganModel> loaded = OrganModel::Parse(Bytes(data, size), Scratch(), "organ.gltf");
    if (!loaded) {
        Require(loaded.Errors().size() == 1, "a refused model without one reason");
        RequireErrorLine(loaded.Error(), "organ.gltf: ");
        return 0;
    }
    Require(loaded.Errors().empty(), "a model read with an error");
    const OrganModel& model = *loaded;
    Require(!model.Pieces().empty(), "a model without pieces");
    Require(model.Pieces().size() <= kMaxModelNodes, "more pieces than nodes may be");
    std::set<std::string> names;
    std::size_t vertices = 0;
    std::size_t triangles = 0;
    for (const ModelPiece& piece : model.Pieces()) {
        Require(!piece.name.empty() && names.insert(piece.name).second,
                "a piece without a name of its own", piece.name);
        Require(model.Find(piece.name) == &piece, "a piece its name does not find", piece.name);
        for (const ModelPrimitive& primitive : piece.primitives) {
            Require(primitive.indices.size() % 3 == 0, "part of a triangle", piece.name);
            vertices += primitive.vertices.size();
            triangles += primitive.indices.size() / 3;
            for (std::uint32_t index : primitive.indices)
                Require(index < primitive.vertices.size(), "an index past the vertices",
                        piece.name);
            for (const ModelVertex& vertex : primitive.vertices) {
                for (int axis = 0; axis < 3; ++axis) {
                    const float p = vertex.position[axis];
                    Require(std::isfinite(p) && p >= model.BoundsMin()[axis] &&
                                p <= model.BoundsMax()[axis],
                            "a vertex outside the bounds", piece.name);
                }
                Require(std::abs(std::sqrt(vertex.normal.x * vertex.normal.x +
                                           vertex.normal.y * vertex.normal.y +
                                           vertex.normal.z * vertex.normal.z) -
                                 1.0f) < 1e-3f,
                        "a normal not of unit length", piece.name);
            }
        }
    }
    Require(vertices <= kMaxModelVertices, "more vertices than the limit");
    Require(triangles <= kMaxModelTriangles, "more triangles than the limit");
    return 0;
}
