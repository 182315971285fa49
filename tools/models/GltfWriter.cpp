/*
 * Turns an organ's pieces into one glTF document by filling a tinygltf model and then serialising
 * it. Control runs from GltfText through Builder::Add to Primitive, which stores a part's vertices
 * and indices and finds its material. Raw bytes all go through View into the single buffer 0, and
 * the helpers hand back indices into the model's arrays, by which glTF objects refer to each
 * other. Those arrays are only appended to, so an index stays valid once given out.
 */
#include "tools/models/GltfWriter.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>
#include <tuple>

#include <glm/geometric.hpp>

#include "desktop/model/TinyGltf.h"

namespace arbook::models {
namespace {

// Positions to 1/4096 of a page width (a twentieth of a millimetre on paper), normals to 1/1024.
constexpr float kPositionGrid = 4096.0f;
constexpr float kNormalGrid = 1024.0f;

// Both grids are powers of two, so the division adds no rounding error of its own: 0.1 on the 4096
// grid becomes 410 / 4096 = 0.10009765625.
glm::vec3 Snap(glm::vec3 v, float grid) {
    return glm::vec3(std::round(v.x * grid), std::round(v.y * grid), std::round(v.z * grid)) / grid;
}

// glTF colours are linear; the looks are written as sRGB.
double Linear(std::uint32_t channel) {
    // The channel must already be masked to 0..255. Four decimals absorb small differences between
    // maths libraries in pow: 128 gives 0.2159, while 10, under the threshold, gives 0.003.
    const double c = channel / 255.0;
    const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    return std::round(linear * 10000) / 10000;
}

// Each vertex's normal: the faces around it, weighted by their areas.
std::vector<glm::vec3> Normals(const Mesh& mesh) {
    std::vector<glm::vec3> normals(mesh.positions.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3& a = mesh.positions[mesh.indices[i]];
        const glm::vec3& b = mesh.positions[mesh.indices[i + 1]];
        const glm::vec3& c = mesh.positions[mesh.indices[i + 2]];
        // Left unnormalised on purpose: the cross product is twice the triangle's area long, which
        // is the weighting. Legs of 2 and 1 at a right angle add a vector of length 2, legs of 1
        // and 1 only length 1.
        const glm::vec3 face = glm::cross(b - a, c - a);
        for (std::size_t k = 0; k < 3; ++k) normals[mesh.indices[i + k]] += face;
    }
    for (glm::vec3& n : normals) {
        const float length = glm::length(n);
        // A vertex that no triangle uses, or whose faces cancel out, has a zero sum; it gets an
        // upward normal instead of a division by zero.
        n = Snap(length > 0 ? n / length : glm::vec3(0, 1, 0), kNormalGrid);
    }
    return normals;
}

// Collects pieces into one model: Add for each piece, then Text. Buffer 0 and scene 0 are made in
// the constructor because View and Add index them without checking.
class Builder {
  public:
    Builder() {
        gltf_.asset.version = "2.0";
        gltf_.asset.generator = "arbook tools/models";
        gltf_.buffers.emplace_back();
        gltf_.scenes.emplace_back();
        gltf_.defaultScene = 0;
    }

    void Add(const Piece& piece) {
        tinygltf::Mesh mesh;
        mesh.name = piece.name;
        for (const Part& part : piece.parts) mesh.primitives.push_back(Primitive(part));
        gltf_.meshes.push_back(std::move(mesh));
        tinygltf::Node node;
        node.name = piece.name;
        node.mesh = static_cast<int>(gltf_.meshes.size() - 1);
        gltf_.nodes.push_back(std::move(node));
        // Only nodes listed in the scene are drawn; they are listed in the order of the Add calls.
        gltf_.scenes[0].nodes.push_back(static_cast<int>(gltf_.nodes.size() - 1));
    }

    std::string Text() {
        tinygltf::TinyGLTF writer;
        std::ostringstream out;
        // The two flags are pretty printing and binary output, both off.
        writer.WriteGltfSceneToStream(&gltf_, out, false, false);
        return out.str();
    }

  private:
    tinygltf::Primitive Primitive(const Part& part) {
        std::vector<glm::vec3> positions(part.mesh.positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i)
            positions[i] = Snap(part.mesh.positions[i], kPositionGrid);
        // Taken from the unrounded positions, so the position grid does not tilt the normals of
        // small faces.
        const std::vector<glm::vec3> normals = Normals(part.mesh);

        tinygltf::Primitive primitive;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        primitive.attributes["POSITION"] = Vectors(positions, true);
        primitive.attributes["NORMAL"] = Vectors(normals, false);
        primitive.indices = Indices(part.mesh.indices, positions.size());
        primitive.material = Material(part.look);
        return primitive;
    }

    int View(const void* bytes, std::size_t size, int target) {
        std::vector<unsigned char>& data = gltf_.buffers[0].data;
        tinygltf::BufferView view;
        view.buffer = 0;
        // Must be read before the bytes are appended. The length leaves out the padding: three
        // 16-bit indices take 6 bytes, the buffer grows by 8.
        view.byteOffset = data.size();
        view.byteLength = size;
        view.target = target;
        const auto* first = static_cast<const unsigned char*>(bytes);
        data.insert(data.end(), first, first + size);
        data.resize((data.size() + 3) / 4 * 4, 0);  // the next view starts 4-aligned
        gltf_.bufferViews.push_back(view);
        return static_cast<int>(gltf_.bufferViews.size() - 1);
    }

    // The vectors are packed tightly, 12 bytes each, so the view needs no stride. Bounds are asked
    // for positions, where glTF requires them, and come from the same rounded values that are
    // stored.
    int Vectors(const std::vector<glm::vec3>& values, bool bounds) {
        tinygltf::Accessor accessor;
        accessor.bufferView =
            View(values.data(), values.size() * sizeof(glm::vec3), TINYGLTF_TARGET_ARRAY_BUFFER);
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        accessor.type = TINYGLTF_TYPE_VEC3;
        accessor.count = values.size();
        if (bounds) {
            // Starts inverted, so that the first value replaces both; `high` reads `low`, which
            // must therefore be declared first.
            glm::vec3 low(std::numeric_limits<float>::max()), high(-low);
            for (const glm::vec3& v : values) {
                low = glm::min(low, v);
                high = glm::max(high, v);
            }
            accessor.minValues = {low.x, low.y, low.z};
            accessor.maxValues = {high.x, high.y, high.z};
        }
        gltf_.accessors.push_back(std::move(accessor));
        return static_cast<int>(gltf_.accessors.size() - 1);
    }

    int Indices(const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
        tinygltf::Accessor accessor;
        // At most 65535 vertices means a highest index of 65534, which leaves out 65535, the value
        // glTF reserves in 16-bit indices.
        if (vertexCount <= std::numeric_limits<std::uint16_t>::max()) {
            std::vector<std::uint16_t> shorts(indices.begin(), indices.end());
            accessor.bufferView =
                View(shorts.data(), shorts.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        } else {
            accessor.bufferView =
                View(indices.data(), indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        }
        accessor.type = TINYGLTF_TYPE_SCALAR;
        accessor.count = indices.size();
        gltf_.accessors.push_back(std::move(accessor));
        return static_cast<int>(gltf_.accessors.size() - 1);
    }

    // One material per look; parts that share a look share it.
    int Material(const Look& look) {
        // Every field of the look that reaches the material has to be in this key, or parts with
        // different looks would share one.
        const auto key = std::make_tuple(look.rgb, look.roughness, look.doubleSided, look.alpha);
        if (const auto found = materials_.find(key); found != materials_.end())
            return found->second;
        tinygltf::Material material;
        material.pbrMetallicRoughness.baseColorFactor = {
            Linear(look.rgb >> 16 & 0xff), Linear(look.rgb >> 8 & 0xff), Linear(look.rgb & 0xff),
            std::round(look.alpha * 10000.0) / 10000};
        // Without this mode glTF treats the material as opaque and ignores its alpha.
        if (look.alpha < 1.0f) material.alphaMode = "BLEND";
        material.pbrMetallicRoughness.metallicFactor = 0.0;
        material.pbrMetallicRoughness.roughnessFactor = look.roughness;
        material.doubleSided = look.doubleSided;
        gltf_.materials.push_back(std::move(material));
        const int index = static_cast<int>(gltf_.materials.size() - 1);
        materials_.emplace(key, index);
        return index;
    }

    tinygltf::Model gltf_;
    std::map<std::tuple<std::uint32_t, float, bool, float>, int> materials_;
};

}  // namespace

std::string GltfText(const Organ& organ) {
    Builder builder;
    for (const Piece& piece : organ.pieces) builder.Add(piece);
    return builder.Text();
}

}  // namespace arbook::models
