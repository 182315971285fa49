#include <algorithm>
#include <cmath>
#include <limits>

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

std::vector<Organ> Organs() {
    std::vector<Organ> organs;
    for (Organ (*make)() : {Brain, Ear, Eye, Skull, Throat, Heart, Kidney, Lungs, Stomach,
                            MuscularSystem, NervousSystem, Ribcage, Skeleton, SpinalCord})
        organs.push_back(Fitted(make()));
    return organs;
}

}  // namespace arbook::models
