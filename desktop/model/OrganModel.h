#pragma once
// An organ's 3D model read from a glTF 2.0 file of the bundle: one piece per named node that has a
// mesh, its triangles already placed in model space, so that drawing needs no node hierarchy and
// showing or hiding a piece is a look-up by the name the organ controller uses.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/Result.h"

namespace arbook {

struct ModelVertex {
    glm::vec3 position;
    glm::vec3 normal;  // unit length
};

// Triangles of one material.
struct ModelPrimitive {
    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle, each below vertices.size()
    glm::vec4 baseColor{1.0f};           // linear RGBA in 0..1
    float roughness = 1.0f;              // 0 glossy .. 1 matte
    bool doubleSided = false;
    bool blended = false;  // drawn over what lies behind it, by its colour's alpha
};

struct ModelPiece {
    std::string name;
    std::vector<ModelPrimitive> primitives;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
};

class OrganModel {
  public:
    // Reads a .gltf or .glb file; buffers it names by relative URI must lie in the file's folder.
    // A refused file is one line naming the file and what is wrong.
    static Result<OrganModel> Load(const std::filesystem::path& file);
    // The same with the reason alone, for a caller that names the file its own way (`arbook check`
    // names it by its path in the bundle).
    static Result<OrganModel> Read(const std::filesystem::path& file);
    // The same from the file's bytes (glTF's JSON text, or a binary glTF); `name` is what errors
    // call the file.
    static Result<OrganModel> Parse(std::string_view bytes, const std::filesystem::path& folder,
                                    const std::string& name);

    std::span<const ModelPiece> Pieces() const { return pieces_; }
    // A look-up among the names in order, so that a model of many pieces costs a frame little.
    const ModelPiece* Find(std::string_view name) const;
    glm::vec3 BoundsMin() const { return boundsMin_; }
    glm::vec3 BoundsMax() const { return boundsMax_; }

  private:
    friend struct ModelBuilder;
    std::vector<ModelPiece> pieces_;     // in the order of the scene's depth-first walk
    std::vector<std::uint32_t> byName_;  // indices of pieces_, their names in ascending order
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
};

// What a model may cost to read. Each bounds what the window's thread spends on one file of the
// bundle, whatever the file claims; an organ of the bundle stays far below every one of them
// (docs/hardening.md, "Organ models", has the figures).
//
// The model's file and every buffer it names, together and counting a buffer once for each time
// it is named (tinygltf keeps a copy for each), in bytes. A file over it is refused unread, and
// so are buffers whose declared lengths add up past it.
inline constexpr std::uintmax_t kMaxModelBytes = 32u << 20;
// Lists and objects of the JSON nest at most this deep: glTF's own structure nests 6 levels, and
// tinygltf reads extras and extensions recursively.
inline constexpr int kMaxModelDepth = 64;
// Nodes of the file, and so pieces, which are its named nodes with a mesh.
inline constexpr std::size_t kMaxModelNodes = 100'000;
// What tinygltf takes to hold the file's JSON and objects, reckoned from their counts before it
// reads a byte: each object is a structure of its own, far larger than the text that names it
// (an empty material, "{}", takes 2 KB).
inline constexpr std::size_t kMaxModelHolding = std::size_t{256} << 20;
// Vertices and triangles of all pieces together once every node's mesh is placed.
inline constexpr std::size_t kMaxModelVertices = std::size_t{1} << 20;
inline constexpr std::size_t kMaxModelTriangles = std::size_t{1} << 21;

}  // namespace arbook
