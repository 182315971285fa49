#pragma once
// An organ model as the generator builds it: named pieces, each of one or more coloured parts.
// Every piece's colours are its own, so that a child (and a test) tells the pieces apart.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "tools/models/Shapes.h"

namespace arbook::models {

struct Look {
    std::uint32_t rgb = 0xffffff;  // as a colour picker writes it (sRGB)
    float roughness = 0.6f;
    bool doubleSided = false;  // for open surfaces, seen from both sides
    float alpha = 1.0f;        // below 1 a clear surface, blended over what lies behind it
};

struct Part {
    Mesh mesh;
    Look look;
};

struct Piece {
    std::string name;  // the scene object the organ controller shows and hides
    std::vector<Part> parts;
};

struct Organ {
    std::string name;  // the controller's class name, and the file's
    std::vector<Piece> pieces;
};

// One part of one colour.
inline Piece Single(std::string name, Mesh mesh, Look look) {
    return {std::move(name), {{std::move(mesh), look}}};
}

// Every organ of the bundle: the thirteen controllers' models, the eye, and the book Dino's
// skeleton and skull.
std::vector<Organ> Organs();

// The organ's pieces in the order of the controller's piece fields (its configuration's), which is
// the order the file lists them in.
Organ InControllerOrder(std::string_view className, Organ organ);

// One function per organ, in the files of their body regions.
Organ Brain();
Organ Ear();
Organ Eye();
Organ Skull();
Organ Throat();
Organ Heart();
Organ Kidney();
Organ Lungs();
Organ Stomach();
Organ MuscularSystem();
Organ NervousSystem();
Organ Ribcage();
Organ Skeleton();
Organ SpinalCord();
Organ DinoSkeleton();
Organ DinoSkull();

}  // namespace arbook::models
