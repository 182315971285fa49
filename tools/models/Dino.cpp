// The book Dino's models: a theropod's skeleton with its long tail, and its long, low skull with
// the openings that made it light. Their pieces are the Skeleton's and the Skull's, so that the
// same controllers isolate them. Both stand in profile, the snout towards +x; the animal's right
// side faces the reader (+z), its left side mirrors it.
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "tools/models/Organ.h"

namespace arbook::models {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The other side of the animal.
Mesh OtherSide(Mesh mesh) {
    return mesh.Transform(Place({}, {}, {1, 1, -1}));
}

Mesh BothSides(const Mesh& right) {
    Mesh mesh = right;
    return mesh.Append(OtherSide(right));
}

// A frame at `at` whose x axis runs along `forward`, y as near up as it can: to lay a shape
// along a curve.
glm::mat4 Along(glm::vec3 at, glm::vec3 forward) {
    const glm::vec3 f = glm::normalize(forward);
    const glm::vec3 s = glm::normalize(glm::cross(f, glm::vec3(0, 1, 0)));
    const glm::vec3 u = glm::cross(s, f);
    glm::mat4 frame(1.0f);
    frame[0] = glm::vec4(f, 0);
    frame[1] = glm::vec4(u, 0);
    frame[2] = glm::vec4(s, 0);
    frame[3] = glm::vec4(at, 1);
    return frame;
}

// A bone: a shaft with a knob at each end.
Mesh Bone(glm::vec3 a, glm::vec3 b, float radius, float knob, int sides = 7) {
    Mesh mesh = Tube(Line(a, b, 1), radius, sides, 1);
    mesh.Append(Ellipsoid(a, glm::vec3(knob), sides, 4));
    mesh.Append(Ellipsoid(b, glm::vec3(knob), sides, 4));
    return mesh;
}

// A curved, pointed claw or tooth from `root` towards `tip`, bent backwards by `bend`.
Mesh Point(glm::vec3 root, glm::vec3 tip, glm::vec3 bend, float radius, int sides = 5) {
    const glm::vec3 middle = (root + tip) / 2.0f + bend;
    return Tube(Bezier(root, middle, middle, tip, 2), Taper(radius, radius * 0.15f, 3), sides, 1);
}

// How finely the skull is made: on its own page, or small on the skeleton's.
struct Detail {
    int sides;    // round a bar
    int caps;     // rings rounding a bar's end
    int teeth;    // round a tooth; none where they would be too small to see
    bool inside;  // the roof of the mouth and the braincase, seen through the openings
    float thick;  // the bars' thickness: small, they are drawn thicker to read as bone
    int rim;      // points round an opening

    // A bar of the skull between two points, round at both ends.
    Mesh Strut(glm::vec3 a, glm::vec3 b, float radius) const {
        return Tube(Line(a, b, 1), radius * thick, sides, caps);
    }
    Mesh Bar(const std::vector<glm::vec3>& path, float radius) const {
        return Tube(path, radius * thick, sides, caps);
    }
    Mesh Lump(glm::vec3 center, glm::vec3 radii, float exponent = 1.0f) const {
        return Ellipsoid(center, radii, 2 * sides, sides, exponent);
    }
    // The rim of an opening on the right side of the skull round `middle` (x, y), its top
    // leaning in to `lean` of the side's width (1 keeps it on the side).
    Mesh Rim(glm::vec2 middle, glm::vec2 radii, float lean, float radius) const;
};
constexpr Detail kOnItsPage{8, 2, 4, true, 1.0f, 16}, kOnTheSkeleton{3, 1, 0, false, 1.7f, 10};

// The skull, 1 long from the back of its head (x = 0) to the tip of its snout, with its jaw
// a little open; half as wide as it is long at the back, narrowing to the snout.
float SkullWidth(float x) {
    return 0.07f + 0.13f * std::pow(std::max(0.0f, 1.0f - x), 1.3f);
}

// A point on the right side of the skull's face.
glm::vec3 Side(float x, float y, float inset = 1.0f) {
    return {x, y, SkullWidth(x) * inset};
}

Mesh Detail::Rim(glm::vec2 middle, glm::vec2 radii, float lean, float radius) const {
    std::vector<glm::vec3> loop;
    for (int k = 0; k < rim; ++k) {
        const float angle = 2 * kPi * static_cast<float>(k) / static_cast<float>(rim);
        const float up = (std::sin(angle) + 1) / 2;
        loop.push_back(Side(middle.x + radii.x * std::cos(angle),
                            middle.y + radii.y * std::sin(angle), 1 + (lean - 1) * up));
    }
    return Ring(loop, radius * thick, sides);
}

// Where the skull meets the neck: the knob of the occipital bone.
constexpr glm::vec3 kCondyle(-0.015f, 0.22f, 0.0f);

// The teeth, whiter than the jaws that hold them.
constexpr Look kUpperTeeth{0xFFF3D1, 0.3f}, kLowerTeeth{0xFFFBEA, 0.3f};

std::vector<Piece> SkullPieces(const Detail& detail) {
    // The upper jaw: the row that holds the teeth, the bone rising in front of the big opening
    // before the eye, the plate of the snout and the front of the snout round the nostril.
    Mesh upperJaw = detail.Bar(
        {Side(0.3f, 0.135f), Side(0.6f, 0.125f), Side(0.85f, 0.135f), Side(0.985f, 0.165f)},
        0.032f);
    upperJaw.Append(detail.Bar(Bezier(Side(0.985f, 0.165f), Side(1.01f, 0.21f), Side(0.99f, 0.26f),
                                      Side(0.95f, 0.285f, 0.8f), 3),
                               0.026f));
    upperJaw.Append(detail.Strut(Side(0.76f, 0.13f), Side(0.71f, 0.31f, 0.85f), 0.03f));
    upperJaw.Append(
        detail.Lump({}, {0.075f, 0.06f, 0.02f}).Transform(Place(Side(0.8f, 0.19f), {0, 8, 0})));
    Mesh upperTeeth;
    for (int k = 0; k < 10 && detail.teeth > 0; ++k) {
        const float x = 0.37f + 0.066f * static_cast<float>(k);
        const float length = 0.05f + 0.035f * std::sin(kPi * (static_cast<float>(k) + 1) / 11.0f);
        upperTeeth.Append(Point(Side(x, 0.12f, 0.95f), Side(x - 0.012f, 0.12f - length, 0.92f),
                                {-0.006f, 0, 0}, 0.016f, detail.teeth));
    }

    // The nose bones: one broad band down the top of the snout, over the nostrils and the big
    // openings before the eyes.
    Mesh nasal =
        Tube(Bezier({0.44f, 0.385f, 0}, {0.62f, 0.36f, 0}, {0.8f, 0.33f, 0}, {0.955f, 0.28f, 0}, 6),
             0.03f, detail.sides + 4, detail.caps);
    nasal.Deform([](glm::vec3 p) {
        p.z *= SkullWidth(p.x) * 0.8f / 0.03f;
        return p;
    });

    // The roof: the frontal bone, low and flat over the eyes; behind it the parietal bones along
    // the middle, rising to the crest across the back of the head.
    const Mesh frontal =
        detail.Lump({0.37f, 0.405f, 0}, {0.095f, 0.026f, SkullWidth(0.37f) * 0.97f}, 0.7f);
    Mesh parietal = detail.Bar({{0.29f, 0.425f, 0}, {0.18f, 0.445f, 0}, {0.07f, 0.46f, 0}}, 0.032f);
    parietal.Append(
        detail.Lump({0.055f, 0.45f, 0}, {0.028f, 0.05f, SkullWidth(0.05f) * 0.9f}, 0.8f));

    // The side behind the eye: the rims of two big openings, one on the side of the head and
    // one above it, leaning in towards the middle of the roof, where the jaw muscles were.
    Mesh temporal = detail.Rim({0.18f, 0.265f}, {0.1f, 0.11f}, 1.0f, 0.026f);
    temporal.Append(detail.Rim({0.18f, 0.415f}, {0.1f, 0.032f}, 0.32f, 0.024f));

    // The back of the head, its knob for the neck and the wings either side.
    Mesh occipital =
        detail.Lump({0.03f, 0.31f, 0}, {0.025f, 0.11f, SkullWidth(0.03f) * 0.55f}, 0.8f);
    occipital.Append(detail.Lump(kCondyle, glm::vec3(0.032f)));
    occipital.Append(
        BothSides(detail.Strut({0.03f, 0.27f, 0.0f}, Side(0.035f, 0.22f, 0.85f), 0.022f)));

    // The lower jaw: an upper and a lower edge round a small opening at the back, the two sides
    // joined at the chin, a little open at the joint so that the teeth show.
    Mesh jaw = detail.Bar({Side(0.06f, 0.105f, 0.92f), Side(0.3f, 0.1f, 0.9f),
                           Side(0.6f, 0.085f, 0.9f), Side(0.96f, 0.085f, 0.9f)},
                          0.026f);
    jaw.Append(detail.Bar(Bezier(Side(0.06f, 0.095f, 0.92f), Side(0.25f, -0.01f, 0.9f),
                                 Side(0.55f, 0.02f, 0.9f), Side(0.96f, 0.065f, 0.9f), 6),
                          0.024f));
    Mesh lowerTeeth;
    for (int k = 0; k < 8 && detail.teeth > 0; ++k) {
        const float x = 0.45f + 0.065f * static_cast<float>(k);
        const float length = 0.04f + 0.02f * std::sin(kPi * (static_cast<float>(k) + 1) / 9.0f);
        lowerTeeth.Append(Point(Side(x, 0.095f, 0.86f), Side(x - 0.01f, 0.095f + length, 0.86f),
                                {-0.005f, 0, 0}, 0.013f, detail.teeth));
    }
    Mesh mandible = BothSides(jaw);
    mandible.Append(detail.Strut(Side(0.965f, 0.075f, 0.9f), Side(0.965f, 0.075f, -0.9f), 0.026f));
    lowerTeeth = BothSides(lowerTeeth);
    const glm::mat4 open = Place({0.06f, 0.1f, 0}, {0, 0, -6}) * Place({-0.06f, -0.1f, 0});
    mandible.Transform(open);
    lowerTeeth.Transform(open);

    // The rest: the rim of the eye socket, the bar between it and the big opening in front, the
    // cheek under the eye, the bone the jaw hangs from, the roof of the mouth and the braincase
    // seen through the openings.
    Mesh rest = detail.Rim({0.36f, 0.295f}, {0.068f, 0.08f}, 1.0f, 0.022f);
    rest.Append(detail.Strut(Side(0.45f, 0.37f, 0.9f), Side(0.43f, 0.135f), 0.026f));
    rest.Append(detail.Strut(Side(0.08f, 0.135f), Side(0.45f, 0.13f), 0.03f));
    rest.Append(detail.Strut(Side(0.07f, 0.3f, 0.7f), Side(0.06f, 0.11f, 0.92f), 0.024f));
    rest = BothSides(rest);
    Mesh palate = detail.Lump({0.62f, 0.145f, 0}, {0.34f, 0.014f, 0.1f}, 0.8f);
    palate.Deform([](glm::vec3 p) {
        p.z *= SkullWidth(p.x) * 0.9f / 0.1f;
        return p;
    });
    palate.Append(detail.Lump({0.17f, 0.3f, 0}, {0.14f, 0.1f, SkullWidth(0.17f) * 0.5f}));
    if (!detail.inside) palate = {};

    std::vector<Piece> pieces{
        Single("FrontalLobe", frontal, {0x79C6F2, 0.55f}),
        Single("OccipitalLobe", std::move(occipital), {0x9D8DEB, 0.55f}),
        Single("ParietalLobe", std::move(parietal), {0xFFD166, 0.55f}),
        Single("TemporalLobe", BothSides(temporal), {0x7BD389, 0.55f}),
        {"Mandible", {{std::move(mandible), {0xF78FB3, 0.55f}}, {lowerTeeth, kLowerTeeth}}},
        {"Maxillary",
         {{BothSides(upperJaw), {0xFF9F80, 0.55f}}, {BothSides(upperTeeth), kUpperTeeth}}},
        Single("NasalBone", std::move(nasal), {0xFF7043, 0.5f}),
        {"SP", {{std::move(rest), {0xCFA57B, 0.6f}}, {std::move(palate), {0x9C7B5E, 0.8f}}}},
    };
    // What this detail leaves out leaves no part behind.
    for (Piece& piece : pieces)
        std::erase_if(piece.parts, [](const Part& part) { return part.mesh.positions.empty(); });
    return pieces;
}

// The backbone from the tip of the tail to the head, as three curves: the tail, held out
// behind and swinging a little away from the reader, the back, and the neck rising to the head.
std::vector<glm::vec3> Backbone() {
    std::vector<glm::vec3> path = Bezier({-0.88f, 0.44f, -0.3f}, {-0.62f, 0.46f, -0.2f},
                                         {-0.36f, 0.6f, 0.0f}, {0.0f, 0.62f, 0.0f}, 11);
    for (const glm::vec3& p : Line({0.0f, 0.62f, 0.0f}, {0.36f, 0.6f, 0.0f}, 5))
        if (p.x > 0) path.push_back(p);
    for (const glm::vec3& p :
         Bezier({0.36f, 0.6f, 0}, {0.45f, 0.6f, 0}, {0.47f, 0.74f, 0}, {0.56f, 0.78f, 0}, 4))
        if (p.x > 0.36f) path.push_back(p);
    return path;
}

}  // namespace

Organ DinoSkull() {
    Organ skull{"DinoSkull", SkullPieces(kOnItsPage)};
    // Turned a little towards the reader, so that the snout and the openings of one side show.
    for (Piece& piece : skull.pieces)
        for (Part& part : piece.parts) part.mesh.Transform(Place({}, {0, -20, 0}));
    return InControllerOrder("Skull", std::move(skull));
}

Organ DinoSkeleton() {
    constexpr float kLift = 0.06f;
    std::vector<Piece> pieces;

    // The skull, as on the skull's own page, on the end of the neck and tipped down a little.
    const std::vector<glm::vec3> spine = Backbone();
    const glm::mat4 head = Place(spine.back(), {0, 0, -12}, glm::vec3(0.33f)) * Place(-kCondyle);
    Mesh skull;
    for (Piece& piece : SkullPieces(kOnTheSkeleton))
        for (Part& part : piece.parts) skull.Append(part.mesh.Transform(head));
    pieces.push_back(Single("Skull", std::move(skull), {0xFFF1B8, 0.5f}));

    // The backbone: each vertebra with its spine on top, smaller towards the tip of the tail,
    // the chevrons under the tail; the hips, their long blade over the legs, the pubis forward
    // and down to its foot, the ischium back.
    Mesh backbone;
    for (std::size_t k = 1; k + 1 < spine.size(); ++k) {
        const glm::vec3 along = spine[k + 1] - spine[k - 1];
        const float t = static_cast<float>(k) / static_cast<float>(spine.size() - 1);
        const bool tail = spine[k].x < -0.02f;
        const bool neck = spine[k].x > 0.37f;
        const float size = tail ? 0.012f + 0.02f * std::pow(t / 0.6f, 0.8f) : neck ? 0.024f : 0.03f;
        const float length = glm::length(along) * 0.34f;
        const glm::mat4 frame = Along(spine[k], along);
        backbone.Append(Ellipsoid({}, {length, size, size * 0.9f}, 6, 3, 0.7f).Transform(frame));
        const float spineHeight = neck ? size * 0.8f : size * 1.6f;
        backbone.Append(Tube(Line({0, size * 0.5f, 0}, {-length * 0.4f, size + spineHeight, 0}),
                             Taper(size * 0.45f, size * 0.3f, 2), 3, 1)
                            .Transform(frame));
        if (tail && t > 0.1f && t < 0.5f)
            backbone.Append(Tube(Line({0, -size * 0.6f, 0}, {-length * 0.8f, -size * 2.4f, 0}),
                                 Taper(size * 0.35f, size * 0.2f, 2), 3, 1)
                                .Transform(frame));
    }
    Mesh hips = Ellipsoid({0.0f, 0.63f, 0.06f}, {0.16f, 0.05f, 0.012f}, 12, 6, 0.8f);
    hips.Append(Tube(Line({0.03f, 0.58f, 0.055f}, {0.12f, 0.25f, 0.03f}), 0.02f, 6, 1));
    hips.Append(Tube(Line({-0.04f, 0.58f, 0.055f}, {-0.17f, 0.35f, 0.02f}), 0.017f, 6, 1));
    backbone.Append(BothSides(hips));
    backbone.Append(Ellipsoid({0.13f, 0.24f, 0}, {0.075f, 0.022f, 0.045f}, 10, 5));
    pieces.push_back(Single("SP", std::move(backbone), {0x9FB3C8, 0.55f}));

    // The ribs hang from the back and curve round the chest; across the belly the thin belly
    // ribs join their ends, and the breastbone's two plates lie between the shoulders.
    Mesh ribs;
    for (int rib = 0; rib < 8; ++rib) {
        const float x = 0.36f - 0.045f * static_cast<float>(rib);
        const float deep = 0.2f + 0.07f * std::sin(kPi * (static_cast<float>(rib) + 2) / 10.0f);
        const glm::vec3 top(x, 0.6f, 0.03f);
        ribs.Append(
            Tube(Bezier(top, top + glm::vec3(0, 0.03f, 0.12f),
                        {x - 0.02f, 0.6f - deep * 0.6f, 0.16f}, {x - 0.04f, 0.6f - deep, 0.08f}, 4),
                 Taper(0.011f, 0.006f, 5), 4, 1));
    }
    pieces.push_back(Single("Ribcage", BothSides(ribs), {0xFFB74D, 0.5f}));
    Mesh belly;
    for (int bar = 0; bar < 6; ++bar) {
        const float x = 0.3f - 0.05f * static_cast<float>(bar);
        const float y = 0.34f + 0.004f * static_cast<float>(bar);
        belly.Append(Tube(Bezier({x, y, 0.085f}, {x + 0.02f, y - 0.03f, 0.04f},
                                 {x + 0.02f, y - 0.03f, -0.04f}, {x, y, -0.085f}, 4),
                          0.006f, 3, 1));
    }
    belly.Append(BothSides(Ellipsoid({0.35f, 0.37f, 0.035f}, {0.04f, 0.01f, 0.03f}, 8, 4)));
    pieces.push_back(Single("Sternum", std::move(belly), {0xEF6F6F, 0.5f}));

    // The short arms: shoulder blade, upper arm, the two forearm bones, the wrist, the palm's two
    // long bones (and a third, tiny) and the two clawed fingers; the hand drawn twice as large as
    // life, so that its finger bones show on the page.
    const glm::vec3 shoulder(0.4f, 0.46f, 0.135f), elbow(0.44f, 0.38f, 0.15f),
        wrist(0.5f, 0.36f, 0.15f);
    const auto side = [&](const std::string& name, const Mesh& right, std::uint32_t rightColor,
                          std::uint32_t leftColor) {
        pieces.push_back(Single("Right" + name, right, {rightColor, 0.5f}));
        pieces.push_back(Single("Left" + name, OtherSide(right), {leftColor, 0.5f}));
    };
    Mesh scapula = Tube(Line({0.27f, 0.62f, 0.1f}, shoulder + glm::vec3(-0.01f, 0.01f, -0.005f), 2),
                        Taper(0.016f, 0.024f, 3), 5, 1);
    scapula.Append(
        Ellipsoid(shoulder + glm::vec3(0.015f, -0.02f, -0.02f), {0.025f, 0.02f, 0.012f}, 8, 5));
    side("Scapula", scapula, 0x7F8CD6, 0x9575CD);
    side("Humerus", Bone(shoulder, elbow, 0.011f, 0.017f, 6), 0x4DD6E6, 0x4FB8F5);
    Mesh forearm =
        Tube(Line(elbow + glm::vec3(0, 0.006f, -0.004f), wrist + glm::vec3(0, 0.006f, -0.004f)),
             0.0075f, 5, 1);
    forearm.Append(Tube(
        Line(elbow + glm::vec3(-0.006f, -0.006f, 0.005f), wrist + glm::vec3(0, -0.006f, 0.005f)),
        0.007f, 5, 1));
    side("Elbow", forearm, 0xB3DB74, 0x7CCB7F);
    const glm::mat4 larger = Place(wrist, {}, glm::vec3(2.0f)) * Place(-wrist);
    side("Hand",
         Ellipsoid(wrist + glm::vec3(0.008f, 0, 0), {0.012f, 0.011f, 0.012f}, 8, 5)
             .Transform(larger),
         0xFFEE80, 0xFFD54F);
    Mesh palm;
    std::vector<glm::vec3> knuckles;
    for (int finger = 0; finger < 3; ++finger) {
        const float dz = 0.009f * static_cast<float>(finger) - 0.009f;
        const float reach = finger == 2 ? 0.012f : 0.025f;
        const glm::vec3 from = wrist + glm::vec3(0.015f, 0, dz);
        const glm::vec3 to = from + glm::vec3(reach, -reach * 0.45f, dz * 0.5f);
        palm.Append(Tube(Line(from, to), 0.0055f, 5, 1));
        if (finger < 2) knuckles.push_back(to);
    }
    side("HandFingers", palm.Transform(larger), 0xFFAF96, 0xFF7F5C);
    // The first finger has one bone and its claw, the second two.
    Mesh fingers;
    for (std::size_t finger = 0; finger < knuckles.size(); ++finger) {
        glm::vec3 at = knuckles[finger];
        const glm::vec3 step(0.016f, -0.01f, 0.0f);
        for (std::size_t bone = 0; bone < finger + 1; ++bone, at += step)
            fingers.Append(Tube(Line(at + step * 0.12f, at + step * 0.88f), 0.0055f, 5, 1));
        fingers.Append(Point(at, at + glm::vec3(0.018f, -0.022f, 0), {0.007f, 0.003f, 0}, 0.006f));
    }
    side("Phalanges", fingers.Transform(larger), 0xFFC94A, 0xFFA000);

    // The body stands on long legs.
    for (Piece& piece : pieces)
        for (Part& part : piece.parts) part.mesh.Transform(Place({0, kLift, 0}));

    // The strong legs: the thigh bone, the longer shin bone of a runner; the thin bone beside
    // it, the ankle, the long bones of the foot and the three clawed toes it walks on.
    const glm::vec3 hip(0.0f, 0.56f + kLift, 0.1f), knee(0.12f, 0.35f, 0.115f),
        ankle(0.0f, 0.1f, 0.115f);
    Mesh femur = Bone(hip, knee, 0.025f, 0.034f, 6);
    femur.Append(Tube(Line(hip, hip + glm::vec3(0.01f, 0.01f, -0.04f)), 0.018f, 6, 1));
    side("FemurBone", femur, 0xF7A1C4, 0xF06292);
    side("Tibia",
         Bone(knee + glm::vec3(-0.005f, -0.01f, 0), ankle + glm::vec3(0, 0.012f, 0), 0.017f, 0.024f,
              6),
         0x8AD4CA, 0x3DAE9F);
    Mesh foot =
        Tube(Line(knee + glm::vec3(0.0f, -0.03f, 0.022f), ankle + glm::vec3(0.012f, 0.03f, 0.02f)),
             0.006f, 4, 1);
    foot.Append(Ellipsoid(ankle, {0.03f, 0.02f, 0.028f}, 8, 5));
    for (int toe = 0; toe < 3; ++toe) {
        const float dz = 0.02f * static_cast<float>(toe) - 0.02f;
        const glm::vec3 ball(0.08f, 0.022f, ankle.z + dz * 1.4f);
        foot.Append(Tube(Line(ankle + glm::vec3(0.01f, -0.01f, dz * 0.6f), ball), 0.009f, 4, 1));
        const glm::vec3 tip = ball + glm::vec3(toe == 1 ? 0.07f : 0.055f, -0.012f, dz * 0.8f);
        foot.Append(Tube(Line(ball, tip), 0.008f, 4, 1));
        foot.Append(Point(tip, tip + glm::vec3(0.025f, -0.008f, 0), {0.004f, 0.006f, 0}, 0.008f));
    }
    side("LegParts", foot, 0xD9A5E8, 0xB061CF);

    return InControllerOrder("Skeleton", {"DinoSkeleton", std::move(pieces)});
}

}  // namespace arbook::models
