/*
 * Builds triangle meshes and polylines from a few numbers. Surfaces go through Grid, which samples
 * a function of u and v: an ellipsoid hands it a formula, while tubes and rings compute Frames
 * along a path, lay a Circle at its points and pass the stack to Rings, which serves those points
 * to Grid. The closed shapes end with Orient, because the winding Grid gives depends on the
 * sampled function. No state is shared between calls, so a finished mesh can be bent, placed and
 * appended freely.
 */
#include "tools/models/Shapes.h"

#include <cmath>
#include <numbers>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace arbook::models {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// cos and sin raised to a power that keeps their sign: the superellipse's corners.
float SignedPow(float value, float exponent) {
    // std::pow gives NaN for a negative base with a fractional exponent, so the size is raised
    // alone and the sign put back: -0.25 with exponent 0.5 gives -0.5.
    return std::copysign(std::pow(std::abs(value), exponent), value);
}

// Rings of points around a path, one list per ring, all with the same number of points.
Mesh Rings(const std::vector<std::vector<glm::vec3>>& rings, bool closedPath) {
    const int sides = static_cast<int>(rings.front().size());
    const int count = static_cast<int>(rings.size());
    // Grid passes fractions, so the indices are won back by rounding; truncating could land one
    // too low after the float division. A closed path gets one more row of quads, and its last row
    // of vertices repeats ring 0 through the modulo: with 16 rings, row 16 reads ring 0.
    return Grid(sides, closedPath ? count : count - 1, true, [&](float u, float v) {
        const int side = static_cast<int>(std::lround(u * static_cast<float>(sides))) % sides;
        const int ring =
            static_cast<int>(std::lround(v * static_cast<float>(closedPath ? count : count - 1)));
        return rings[static_cast<std::size_t>(ring % count)][static_cast<std::size_t>(side)];
    });
}

// Frames along a path that turn as little as possible (parallel transport), so a tube never
// twists.
struct Frame {
    glm::vec3 tangent, normal, binormal;
};

std::vector<Frame> Frames(const std::vector<glm::vec3>& path, bool closed) {
    const std::size_t n = path.size();
    std::vector<Frame> frames(n);
    for (std::size_t k = 0; k < n; ++k) {
        // The tangent follows the chord between both neighbours; an open path's ends use their one
        // neighbour. The two points must differ, or normalize has no direction to work with.
        const glm::vec3 previous = k > 0 ? path[k - 1] : (closed ? path[n - 1] : path[k]);
        const glm::vec3 next = k + 1 < n ? path[k + 1] : (closed ? path[0] : path[k]);
        frames[k].tangent = glm::normalize(next - previous);
    }
    const glm::vec3 t = frames[0].tangent;
    // The first normal is the part of this axis that is perpendicular to the tangent. A nearly
    // vertical path takes x instead of y, as the cross product with a parallel axis would vanish.
    const glm::vec3 axis = std::abs(t.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 normal = glm::normalize(glm::cross(glm::cross(t, axis), t));
    for (Frame& frame : frames) {
        // Carries the last normal on and removes what now points along the tangent. Choosing a
        // fresh normal at each point could make neighbouring circles start at different angles and
        // wring the tube.
        normal = glm::normalize(normal - glm::dot(normal, frame.tangent) * frame.tangent);
        frame.normal = normal;
        frame.binormal = glm::cross(frame.tangent, normal);
    }
    return frames;
}

std::vector<glm::vec3> Circle(glm::vec3 center, const Frame& frame, float radius, int sides) {
    std::vector<glm::vec3> ring(static_cast<std::size_t>(sides));
    for (int s = 0; s < sides; ++s) {
        const float angle = 2 * kPi * static_cast<float>(s) / static_cast<float>(sides);
        ring[static_cast<std::size_t>(s)] =
            center + radius * (std::cos(angle) * frame.normal + std::sin(angle) * frame.binormal);
    }
    return ring;
}

}  // namespace

// The base is read before the insert, while it still counts the old vertices: appended to 100
// vertices, index 3 becomes 103. The surfaces are not welded, they just share the lists.
Mesh& Mesh::Append(const Mesh& other) {
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    for (std::uint32_t index : other.indices) indices.push_back(base + index);
    return *this;
}

Mesh& Mesh::Transform(const glm::mat4& matrix) {
    for (glm::vec3& p : positions) p = glm::vec3(matrix * glm::vec4(p, 1.0f));
    // A negative determinant means the matrix mirrors, which reverses the winding; flipping
    // restores it. A scale of (-1, 1, 1) gives -1 and flips, a pure rotation gives 1 and does not.
    if (glm::determinant(glm::mat3(matrix)) < 0) FlipFaces();
    return *this;
}

Mesh& Mesh::Deform(const std::function<glm::vec3(glm::vec3)>& change) {
    for (glm::vec3& p : positions) p = change(p);
    return *this;
}

Mesh& Mesh::Orient() {
    float volume = 0;
    // Sums six times the signed volume of the tetrahedra from the origin to the faces; the sign
    // alone matters. The mesh is flipped as a whole, so its faces must already agree with one
    // another.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        volume += glm::dot(positions[indices[i]],
                           glm::cross(positions[indices[i + 1]], positions[indices[i + 2]]));
    if (volume < 0) FlipFaces();
    return *this;
}

Mesh& Mesh::FlipFaces() {
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        std::swap(indices[i + 1], indices[i + 2]);
    return *this;
}

Mesh Grid(int columns, int rows, bool wrapU, const std::function<glm::vec3(float, float)>& at) {
    Mesh mesh;
    // A wrapped row has no vertex at u = 1, since its last quad returns to column 0. With 4
    // columns and 2 rows that makes 12 vertices instead of 15, for the same 8 quads.
    const int perRow = wrapU ? columns : columns + 1;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i < perRow; ++i)
            mesh.positions.push_back(at(static_cast<float>(i) / static_cast<float>(columns),
                                        static_cast<float>(j) / static_cast<float>(rows)));
    const auto vertex = [&](int i, int j) {
        return static_cast<std::uint32_t>(j * perRow + (wrapU ? i % columns : i));
    };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const std::uint32_t a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1),
                                d = vertex(i, j + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
        }
    }
    return mesh;
}

Mesh Ellipsoid(glm::vec3 center, glm::vec3 radii, int columns, int rows, float exponent) {
    Mesh mesh = Grid(columns, rows, true, [&](float u, float v) {
        const float theta = 2 * kPi * u;
        // Rows climb from the lower pole to the upper one, theta runs around y. With exponent 0.5
        // the 45 degree point of the equator moves from 0.71 to 0.84 of both radii, towards a
        // box's corner.
        const float phi = -kPi / 2 + kPi * v;
        const float ring = SignedPow(std::cos(phi), exponent);
        return center + radii * glm::vec3(ring * SignedPow(std::cos(theta), exponent),
                                          SignedPow(std::sin(phi), exponent),
                                          ring * SignedPow(std::sin(theta), exponent));
    });
    return mesh.Orient();
}

Mesh Tube(const std::vector<glm::vec3>& path, const std::vector<float>& radii, int sides,
          int capRings) {
    const std::vector<Frame> frames = Frames(path, false);
    std::vector<std::vector<glm::vec3>> rings;
    // Rounded ends: quarter circles of rings shrinking to a point beyond each end.
    const auto cap = [&](std::size_t k, float direction) {
        for (int c = 0; c < capRings; ++c) {
            // Rings must be pushed in order from one tip to the other, as neighbours in the list
            // are joined. So the start cap grows from its point and the end cap shrinks to one;
            // with capRings 2 the start has radii 0 and 0.71 of the full one. The tips lie one
            // radius beyond the path.
            const int step = direction < 0 ? c : capRings - 1 - c;
            const float beta = kPi / 2 * static_cast<float>(step) / static_cast<float>(capRings);
            const glm::vec3 center =
                path[k] + direction * frames[k].tangent * radii[k] * std::cos(beta);
            rings.push_back(Circle(center, frames[k], radii[k] * std::sin(beta), sides));
        }
    };
    cap(0, -1.0f);
    for (std::size_t k = 0; k < path.size(); ++k)
        rings.push_back(Circle(path[k], frames[k], radii[k], sides));
    cap(path.size() - 1, 1.0f);
    return Rings(rings, false).Orient();
}

Mesh Tube(const std::vector<glm::vec3>& path, float radius, int sides, int capRings) {
    return Tube(path, std::vector<float>(path.size(), radius), sides, capRings);
}

Mesh Ring(const std::vector<glm::vec3>& loop, float radius, int sides) {
    const std::vector<Frame> frames = Frames(loop, true);
    std::vector<std::vector<glm::vec3>> rings;
    for (std::size_t k = 0; k < loop.size(); ++k)
        rings.push_back(Circle(loop[k], frames[k], radius, sides));
    return Rings(rings, true).Orient();
}

std::vector<glm::vec3> Bezier(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, int segments) {
    std::vector<glm::vec3> points;
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float s = 1 - t;
        // The curve starts at a and ends at d, while b and c merely pull: at t = 0.5 the weights
        // are 1/8, 3/8, 3/8 and 1/8. It returns segments + 1 points.
        points.push_back(s * s * s * a + 3 * s * s * t * b + 3 * s * t * t * c + t * t * t * d);
    }
    return points;
}

std::vector<glm::vec3> Arc(glm::vec3 center, glm::vec3 x, glm::vec3 y, float radius, float from,
                           float to, int segments) {
    std::vector<glm::vec3> points;
    for (int i = 0; i <= segments; ++i) {
        const float angle =
            from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
        points.push_back(center + radius * (std::cos(angle) * x + std::sin(angle) * y));
    }
    return points;
}

std::vector<glm::vec3> Line(glm::vec3 a, glm::vec3 b, int segments) {
    std::vector<glm::vec3> points;
    for (int i = 0; i <= segments; ++i)
        points.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(segments)));
    return points;
}

std::vector<float> Taper(float a, float b, std::size_t count) {
    std::vector<float> radii(count);
    // Linear in the index, not in the distance along the path. The count must be at least 2
    // because of the division.
    for (std::size_t i = 0; i < count; ++i)
        radii[i] = a + (b - a) * static_cast<float>(i) / static_cast<float>(count - 1);
    return radii;
}

glm::mat4 Place(glm::vec3 offset, glm::vec3 eulerDegrees, glm::vec3 scale) {
    // The last factor acts first: scale, then the turns about z, x and y, then the offset. So
    // Place(c, turn) * Place(-c) turns a shape about c.
    glm::mat4 matrix = glm::translate(glm::mat4(1.0f), offset);
    matrix = glm::rotate(matrix, glm::radians(eulerDegrees.y), glm::vec3(0, 1, 0));
    matrix = glm::rotate(matrix, glm::radians(eulerDegrees.x), glm::vec3(1, 0, 0));
    matrix = glm::rotate(matrix, glm::radians(eulerDegrees.z), glm::vec3(0, 0, 1));
    return glm::scale(matrix, scale);
}

}  // namespace arbook::models
