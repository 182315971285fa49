#pragma once
// The shapes organ models are made of: ellipsoids and rounded boxes, tubes along curves, rings,
// and the curves themselves. Positions are in page widths (the printed page
// is 1 wide), y up, the page at y = 0, the model's front towards +z.

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace arbook::models {

// Triangles, counter-clockwise seen from outside. Normals are made from the faces when the model
// is written, so a shape can be bent and moved freely before that.
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;

    Mesh& Append(const Mesh& other);
    // Moves every vertex; a mirroring matrix keeps the faces turned outwards.
    Mesh& Transform(const glm::mat4& matrix);
    Mesh& Deform(const std::function<glm::vec3(glm::vec3)>& change);
    // Turns the faces outwards when the closed surface encloses a negative volume.
    Mesh& Orient();
    Mesh& FlipFaces();
};

// A surface over the parameters u, v in 0..1: `columns` x `rows` quads. When `wrapU` the column
// after the last is the first again (a closed ring, and no seam in the normals).
Mesh Grid(int columns, int rows, bool wrapU, const std::function<glm::vec3(float, float)>& at);

// Radii along x, y, z. `exponent` 1 is an ellipsoid; smaller ones square it off towards a box.
Mesh Ellipsoid(glm::vec3 center, glm::vec3 radii, int columns = 20, int rows = 14,
               float exponent = 1.0f);

// A tube along a polyline, its radius given at each point (or one for all); its ends are rounded
// by `capRings` rings each (1: a cone).
Mesh Tube(const std::vector<glm::vec3>& path, const std::vector<float>& radii, int sides = 10,
          int capRings = 2);
Mesh Tube(const std::vector<glm::vec3>& path, float radius, int sides = 10, int capRings = 2);
// A closed ring tube (a torus when the path is a circle).
Mesh Ring(const std::vector<glm::vec3>& loop, float radius, int sides = 8);

// Curves as polylines.
std::vector<glm::vec3> Bezier(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, int segments);
// A circle arc around `center` in the plane spanned by the unit vectors `x` and `y`, from angle
// `from` to `to` (radians).
std::vector<glm::vec3> Arc(glm::vec3 center, glm::vec3 x, glm::vec3 y, float radius, float from,
                           float to, int segments);
std::vector<glm::vec3> Line(glm::vec3 a, glm::vec3 b, int segments = 1);
// A radius that goes from `a` at the start to `b` at the end of a path of `count` points.
std::vector<float> Taper(float a, float b, std::size_t count);

glm::mat4 Place(glm::vec3 offset, glm::vec3 eulerDegrees = {}, glm::vec3 scale = glm::vec3(1));

}  // namespace arbook::models
