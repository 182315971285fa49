#include <algorithm>
#include <cmath>
#include <limits>

#include "anatomy/OrganConfiguration.h"
#include "tools/models/Organ.h"

namespace arbook::models {
namespace {

// Each organ stands on the middle of its page, as large as the page allows: at any turn about
// its upright axis it stays clear of the buttons printed down the page's sides, and it is never
// taller than the page is wide.
constexpr float kReach = 0.32f;
constexpr float kHeight = 0.95f;

Organ Fitted(Organ organ) {
    glm::vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (const Piece& piece : organ.pieces)
        for (const Part& part : piece.parts)
            for (const glm::vec3& p : part.mesh.positions) {
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
    const glm::vec3 middle((low.x + high.x) / 2, low.y, (low.z + high.z) / 2);
    float reach = 0;
    for (const Piece& piece : organ.pieces)
        for (const Part& part : piece.parts)
            for (const glm::vec3& p : part.mesh.positions)
                reach = std::max(reach, std::hypot(p.x - middle.x, p.z - middle.z));
    const float scale = std::min(kReach / reach, kHeight / (high.y - low.y));
    for (Piece& piece : organ.pieces)
        for (Part& part : piece.parts)
            part.mesh.Transform(Place({}, {}, glm::vec3(scale)) * Place(-middle));
    return organ;
}

}  // namespace

Organ InControllerOrder(std::string_view className, Organ organ) {
    std::span<const std::string_view> order;
    for (const OrganConfiguration& configuration : OrganCatalogue())
        if (configuration.className == className) order = configuration.pieces;
    std::vector<Piece> ordered;
    for (const std::string_view name : order)
        for (Piece& piece : organ.pieces)
            if (piece.name == name) ordered.push_back(std::move(piece));
    organ.pieces = std::move(ordered);
    return organ;
}

std::vector<Organ> Organs() {
    std::vector<Organ> organs;
    for (Organ (*make)() :
         {Brain, Ear, Eye, Skull, Throat, Heart, Kidney, Lungs, Stomach, MuscularSystem,
          NervousSystem, Ribcage, Skeleton, SpinalCord, DinoSkeleton, DinoSkull})
        organs.push_back(Fitted(make()));
    return organs;
}

}  // namespace arbook::models
