#include "desktop/model/OrganModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "core/Text.h"
#include "desktop/model/TinyGltf.h"
#include "engine/base/JsonText.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;

// The refusal of one file: the first problem found, as one line.
struct Refusal {
    std::string what;
};

// The first line of tinygltf's complaint, which may repeat a URI of the file as it decoded it:
// kept one line of well-formed UTF-8.
std::string FirstLine(const std::string& text) {
    std::size_t start = text.find_first_not_of(" \r\n\t");
    if (start == std::string::npos) return "unreadable glTF";
    const std::size_t end = text.find_first_of("\r\n", start);
    std::string line = ToUtf8(
        FromUtf8(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return line;
}

Result<std::vector<unsigned char>> ReadSmallFile(const fs::path& path) {
    std::error_code code;
    const std::uintmax_t size = fs::file_size(path, code);
    if (code) return Failure("cannot read " + path.filename().string() + ": " + code.message());
    if (size > kMaxModelFileBytes)
        return Failure(path.filename().string() + " is larger than " +
                       std::to_string(kMaxModelFileBytes) + " bytes");
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return Failure("cannot read " + path.filename().string());
    return bytes;
}

// Buffers named by URI are read from the model's own folder and nowhere else.
struct FolderAccess {
    fs::path folder;  // canonical

    bool Inside(const std::string& path) const {
        std::error_code code;
        const fs::path resolved = fs::weakly_canonical(fs::path(path), code);
        if (code) return false;
        const auto [end, ignored] =
            std::mismatch(folder.begin(), folder.end(), resolved.begin(), resolved.end());
        return end == folder.end();
    }
    static bool Exists(const std::string& path, void* self) {
        std::error_code code;
        return static_cast<FolderAccess*>(self)->Inside(path) && fs::is_regular_file(path, code);
    }
    static std::string Expand(const std::string& path, void*) { return path; }
    static bool Read(std::vector<unsigned char>* bytes, std::string* error, const std::string& path,
                     void* self) {
        if (!static_cast<FolderAccess*>(self)->Inside(path)) {
            *error = "outside the model's folder";
            return false;
        }
        auto read = ReadSmallFile(path);
        if (!read) {
            *error = read.Error();
            return false;
        }
        *bytes = *std::move(read);
        return true;
    }
    static bool Write(std::string* error, const std::string&, const std::vector<unsigned char>&,
                      void*) {
        *error = "models are read, never written";
        return false;
    }
};

// Images are neither decoded nor needed: the pieces are told apart by their base colours.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
    return true;
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

template <class Vector>
bool AllFinite(const Vector& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Where an accessor's elements lie in its buffer, checked against the buffer's size.
struct Elements {
    const unsigned char* first = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
};

Elements Locate(const tinygltf::Model& gltf, int index, std::size_t elementSize,
                const std::string& what) {
    if (index < 0 || static_cast<std::size_t>(index) >= gltf.accessors.size())
        throw Refusal{what + " names accessor " + std::to_string(index) + ", which is missing"};
    const tinygltf::Accessor& accessor = gltf.accessors[static_cast<std::size_t>(index)];
    const std::string name = "accessor " + std::to_string(index);
    if (accessor.sparse.isSparse) throw Refusal{name + " is sparse, which is not supported"};
    if (accessor.bufferView < 0 ||
        static_cast<std::size_t>(accessor.bufferView) >= gltf.bufferViews.size())
        throw Refusal{name + " has no buffer view"};
    const tinygltf::BufferView& view =
        gltf.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= gltf.buffers.size())
        throw Refusal{"buffer view " + std::to_string(accessor.bufferView) + " has no buffer"};
    const std::vector<unsigned char>& data =
        gltf.buffers[static_cast<std::size_t>(view.buffer)].data;
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
        throw Refusal{"buffer view " + std::to_string(accessor.bufferView) +
                      " reaches past the end of its buffer"};
    const std::size_t stride = view.byteStride == 0 ? elementSize : view.byteStride;
    if (stride < elementSize) throw Refusal{name + " has elements wider than their stride"};
    if (accessor.count == 0) throw Refusal{name + " is empty"};
    const std::size_t room = view.byteLength;
    if (accessor.byteOffset > room || elementSize > room - accessor.byteOffset ||
        (accessor.count - 1) > (room - accessor.byteOffset - elementSize) / stride)
        throw Refusal{name + " reaches past the end of its buffer view"};
    return {data.data() + view.byteOffset + accessor.byteOffset, stride, accessor.count};
}

std::vector<glm::vec3> ReadVec3(const tinygltf::Model& gltf, int index, const std::string& what) {
    const Elements elements = Locate(gltf, index, 3 * sizeof(float), what);
    const tinygltf::Accessor& accessor = gltf.accessors[static_cast<std::size_t>(index)];
    if (accessor.type != TINYGLTF_TYPE_VEC3 || accessor.componentType != kFloat ||
        accessor.normalized)
        throw Refusal{what + " is not three floats a vertex"};
    std::vector<glm::vec3> values(elements.count);
    for (std::size_t i = 0; i < elements.count; ++i) {
        float xyz[3];
        std::memcpy(xyz, elements.first + i * elements.stride, sizeof xyz);
        values[i] = {xyz[0], xyz[1], xyz[2]};
        if (!Finite(values[i])) throw Refusal{what + " holds a number that is not finite"};
    }
    return values;
}

std::vector<std::uint32_t> ReadIndices(const tinygltf::Model& gltf, int index,
                                       std::size_t vertexCount, const std::string& what) {
    const std::string name = what + " indices";
    if (index < 0 || static_cast<std::size_t>(index) >= gltf.accessors.size())
        throw Refusal{name + " name accessor " + std::to_string(index) + ", which is missing"};
    const tinygltf::Accessor& accessor = gltf.accessors[static_cast<std::size_t>(index)];
    std::size_t size = 0;
    switch (accessor.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            size = 1;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            size = 2;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            size = 4;
            break;
        default:
            throw Refusal{name + " are not unsigned integers"};
    }
    if (accessor.type != TINYGLTF_TYPE_SCALAR) throw Refusal{name + " are not scalars"};
    const Elements elements = Locate(gltf, index, size, name);
    std::vector<std::uint32_t> indices(elements.count);
    for (std::size_t i = 0; i < elements.count; ++i) {
        const unsigned char* at = elements.first + i * elements.stride;
        std::uint32_t value = 0;
        if (size == 1) {
            value = *at;
        } else if (size == 2) {
            std::uint16_t shortValue;
            std::memcpy(&shortValue, at, 2);
            value = shortValue;
        } else {
            std::memcpy(&value, at, 4);
        }
        if (value >= vertexCount)
            throw Refusal{name + " name vertex " + std::to_string(value) + " of " +
                          std::to_string(vertexCount)};
        indices[i] = value;
    }
    return indices;
}

glm::mat4 LocalTransform(const tinygltf::Node& node, const std::string& what) {
    if (!node.matrix.empty()) {
        if (node.matrix.size() != 16 || !AllFinite(node.matrix))
            throw Refusal{what + " has a matrix that is not 16 finite numbers"};
        glm::mat4 matrix;
        for (int i = 0; i < 16; ++i)
            matrix[i / 4][i % 4] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
        return matrix;
    }
    glm::mat4 matrix(1.0f);
    if (!node.translation.empty()) {
        if (node.translation.size() != 3 || !AllFinite(node.translation))
            throw Refusal{what + " has a translation that is not 3 finite numbers"};
        matrix[3] = glm::vec4(static_cast<float>(node.translation[0]),
                              static_cast<float>(node.translation[1]),
                              static_cast<float>(node.translation[2]), 1.0f);
    }
    if (!node.rotation.empty()) {
        if (node.rotation.size() != 4 || !AllFinite(node.rotation))
            throw Refusal{what + " has a rotation that is not 4 finite numbers"};
        // glTF writes quaternions x, y, z, w.
        const glm::quat rotation = glm::normalize(
            glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
        if (!std::isfinite(rotation.w)) throw Refusal{what + " has a rotation of length 0"};
        matrix *= glm::mat4_cast(rotation);
    }
    if (!node.scale.empty()) {
        if (node.scale.size() != 3 || !AllFinite(node.scale))
            throw Refusal{what + " has a scale that is not 3 finite numbers"};
        matrix = glm::scale(
            matrix, glm::vec3(static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                              static_cast<float>(node.scale[2])));
    }
    return matrix;
}

}  // namespace

// Walks the default scene's node trees and places every mesh in model space.
struct ModelBuilder {
    const tinygltf::Model& gltf;
    OrganModel model;
    std::vector<int> parents;  // per node: how many times a scene or a node lists it
    std::size_t vertexTotal = 0;

    void Material(int index, ModelPrimitive& primitive, const std::string& what) const {
        if (index < 0) return;  // glTF's default material: white and matte
        if (static_cast<std::size_t>(index) >= gltf.materials.size())
            throw Refusal{what + " names material " + std::to_string(index) + ", which is missing"};
        const tinygltf::Material& material = gltf.materials[static_cast<std::size_t>(index)];
        const auto& pbr = material.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() != 4 || !AllFinite(pbr.baseColorFactor))
            throw Refusal{"material " + std::to_string(index) +
                          " has a base colour that is not 4 finite numbers"};
        for (int c = 0; c < 4; ++c)
            primitive.baseColor[c] = std::clamp(
                static_cast<float>(pbr.baseColorFactor[static_cast<std::size_t>(c)]), 0.0f, 1.0f);
        if (!std::isfinite(pbr.roughnessFactor))
            throw Refusal{"material " + std::to_string(index) +
                          " has a roughness that is not finite"};
        primitive.roughness = std::clamp(static_cast<float>(pbr.roughnessFactor), 0.0f, 1.0f);
        primitive.doubleSided = material.doubleSided;
    }

    ModelPrimitive Primitive(const tinygltf::Primitive& source, const glm::mat4& transform,
                             const std::string& what) {
        if (source.mode != TINYGLTF_MODE_TRIANGLES)
            throw Refusal{what + " draws mode " + std::to_string(source.mode) +
                          "; only triangles are drawn"};
        const auto position = source.attributes.find("POSITION");
        const auto normal = source.attributes.find("NORMAL");
        if (position == source.attributes.end()) throw Refusal{what + " has no POSITION"};
        if (normal == source.attributes.end()) throw Refusal{what + " has no NORMAL"};
        const std::vector<glm::vec3> positions =
            ReadVec3(gltf, position->second, what + " POSITION");
        const std::vector<glm::vec3> normals = ReadVec3(gltf, normal->second, what + " NORMAL");
        if (normals.size() != positions.size())
            throw Refusal{what + " has " + std::to_string(positions.size()) + " positions but " +
                          std::to_string(normals.size()) + " normals"};
        if (positions.size() > kMaxModelVertices - vertexTotal)
            throw Refusal{"more than " + std::to_string(kMaxModelVertices) + " vertices"};
        vertexTotal += positions.size();

        ModelPrimitive primitive;
        if (source.indices >= 0) {
            primitive.indices = ReadIndices(gltf, source.indices, positions.size(), what);
        } else {
            primitive.indices.resize(positions.size());
            for (std::size_t i = 0; i < positions.size(); ++i)
                primitive.indices[i] = static_cast<std::uint32_t>(i);
        }
        if (primitive.indices.size() % 3 != 0)
            throw Refusal{what + " has " + std::to_string(primitive.indices.size()) +
                          " indices, which is no whole number of triangles"};
        Material(source.material, primitive, what);

        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
        primitive.vertices.resize(positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const glm::vec3 placed = glm::vec3(transform * glm::vec4(positions[i], 1.0f));
            if (!Finite(placed)) throw Refusal{what + " is placed beyond the range of floats"};
            glm::vec3 turned = normalMatrix * normals[i];
            const float length = glm::length(turned);
            turned = length > 0.0f && std::isfinite(length) ? turned / length : glm::vec3(0, 1, 0);
            primitive.vertices[i] = {placed, turned};
        }
        return primitive;
    }

    void Piece(const tinygltf::Node& node, int index, const glm::mat4& transform) {
        const std::string what = "node " + std::to_string(index);
        if (node.name.empty()) throw Refusal{what + " has a mesh but no name"};
        if (model.Find(node.name) != nullptr)
            throw Refusal{"two nodes are named " + Quoted(node.name)};
        if (static_cast<std::size_t>(node.mesh) >= gltf.meshes.size())
            throw Refusal{what + " names mesh " + std::to_string(node.mesh) + ", which is missing"};
        if (std::abs(glm::determinant(glm::mat3(transform))) < 1e-12f)
            throw Refusal{what + " (" + Quoted(node.name) + ") is flattened by its transform"};
        const tinygltf::Mesh& mesh = gltf.meshes[static_cast<std::size_t>(node.mesh)];
        if (mesh.primitives.empty())
            throw Refusal{"mesh " + std::to_string(node.mesh) + " has no primitives"};

        ModelPiece piece;
        piece.name = node.name;
        piece.boundsMin = glm::vec3(std::numeric_limits<float>::max());
        piece.boundsMax = glm::vec3(std::numeric_limits<float>::lowest());
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            ModelPrimitive primitive =
                Primitive(mesh.primitives[p], transform,
                          "mesh " + std::to_string(node.mesh) + " primitive " + std::to_string(p));
            for (const ModelVertex& vertex : primitive.vertices) {
                piece.boundsMin = glm::min(piece.boundsMin, vertex.position);
                piece.boundsMax = glm::max(piece.boundsMax, vertex.position);
            }
            piece.primitives.push_back(std::move(primitive));
        }
        model.pieces_.push_back(std::move(piece));
    }

    void Node(int index, const glm::mat4& parentTransform) {
        if (index < 0 || static_cast<std::size_t>(index) >= gltf.nodes.size())
            throw Refusal{"node " + std::to_string(index) + " is missing"};
        // glTF's node hierarchy is a set of disjoint trees: a second parent would draw a piece
        // twice, a cycle would never end.
        if (++parents[static_cast<std::size_t>(index)] > 1)
            throw Refusal{"node " + std::to_string(index) + " has more than one parent"};
        const tinygltf::Node& node = gltf.nodes[static_cast<std::size_t>(index)];
        const glm::mat4 transform =
            parentTransform * LocalTransform(node, "node " + std::to_string(index));
        if (node.mesh >= 0) Piece(node, index, transform);
        for (int child : node.children) Node(child, transform);
    }

    void Build() {
        if (gltf.scenes.empty()) throw Refusal{"the file has no scene"};
        const int sceneIndex = gltf.defaultScene < 0 ? 0 : gltf.defaultScene;
        if (static_cast<std::size_t>(sceneIndex) >= gltf.scenes.size())
            throw Refusal{"the default scene " + std::to_string(sceneIndex) + " is missing"};
        parents.assign(gltf.nodes.size(), 0);
        for (int root : gltf.scenes[static_cast<std::size_t>(sceneIndex)].nodes)
            Node(root, glm::mat4(1.0f));
        if (model.pieces_.empty()) throw Refusal{"the scene has no node with a mesh"};
        model.boundsMin_ = model.pieces_.front().boundsMin;
        model.boundsMax_ = model.pieces_.front().boundsMax;
        for (const ModelPiece& piece : model.pieces_) {
            model.boundsMin_ = glm::min(model.boundsMin_, piece.boundsMin);
            model.boundsMax_ = glm::max(model.boundsMax_, piece.boundsMax);
        }
    }
};

const ModelPiece* OrganModel::Find(std::string_view name) const {
    for (const ModelPiece& piece : pieces_)
        if (piece.name == name) return &piece;
    return nullptr;
}

Result<OrganModel> OrganModel::Parse(std::string_view text, const fs::path& folder,
                                     const std::string& name) {
    if (text.size() > kMaxModelFileBytes)
        return Failure(name + ": larger than " + std::to_string(kMaxModelFileBytes) + " bytes");
    std::error_code code;
    FolderAccess access{fs::weakly_canonical(folder, code)};
    if (code) return Failure(name + ": cannot open its folder: " + code.message());

    // The project's JSON reader first, for syntax errors with their line and column.
    if (const auto parsed = ParseJson(std::string(text)); !parsed)
        return Failure(name + ": " + parsed.Error());
    try {
        tinygltf::TinyGLTF reader;
        reader.SetFsCallbacks({&FolderAccess::Exists, &FolderAccess::Expand, &FolderAccess::Read,
                               &FolderAccess::Write, &access});
        reader.SetImageLoader(&SkipImage, nullptr);
        tinygltf::Model gltf;
        std::string error;
        std::string warning;
        if (!reader.LoadASCIIFromString(&gltf, &error, &warning, text.data(),
                                        static_cast<unsigned int>(text.size()),
                                        access.folder.string()))
            return Failure(name + ": " + FirstLine(error));
        ModelBuilder builder{gltf, {}, {}, 0};
        builder.Build();
        return std::move(builder.model);
    } catch (const Refusal& refusal) {
        return Failure(name + ": " + refusal.what);
    } catch (const std::exception& failure) {
        // Whatever else goes wrong inside tinygltf (an allocation, a JSON value of an unexpected
        // kind) refuses the file as well, rather than ending the app.
        return Failure(name + ": unreadable glTF: " + FirstLine(failure.what()));
    }
}

Result<OrganModel> OrganModel::Load(const fs::path& file) {
    const auto bytes = ReadSmallFile(file);
    if (!bytes) return Failure(file.string() + ": " + bytes.Error());
    return Parse({reinterpret_cast<const char*>(bytes->data()), bytes->size()}, file.parent_path(),
                 file.string());
}

}  // namespace arbook
