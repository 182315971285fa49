#pragma once
// An organ's 3D model read from a glTF 2.0 file of the bundle: one piece per named node that has a
// mesh, its triangles already placed in model space, so that drawing needs no node hierarchy and
// showing or hiding a piece is a look-up by the name the organ controller uses.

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
};

struct ModelPiece {
    std::string name;
    std::vector<ModelPrimitive> primitives;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
};

class OrganModel {
  public:
    // Reads a .gltf file; buffers it names by relative URI must lie in the file's folder. A
    // refused file is one line naming the file and what is wrong.
    static Result<OrganModel> Load(const std::filesystem::path& file);
    // The same from the file's text; `name` is what errors call the file.
    static Result<OrganModel> Parse(std::string_view text, const std::filesystem::path& folder,
                                    const std::string& name);

    std::span<const ModelPiece> Pieces() const { return pieces_; }
    const ModelPiece* Find(std::string_view name) const;
    glm::vec3 BoundsMin() const { return boundsMin_; }
    glm::vec3 BoundsMax() const { return boundsMax_; }

  private:
    friend struct ModelBuilder;
    std::vector<ModelPiece> pieces_;  // in the order of the file's nodes
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
};

// Files and buffers larger than this are refused before they are read: an organ is a few hundred
// kilobytes.
inline constexpr std::uintmax_t kMaxModelFileBytes = 32u << 20;
// Vertices of all pieces together once every node's mesh is placed.
inline constexpr std::size_t kMaxModelVertices = std::size_t{1} << 20;

}  // namespace arbook
