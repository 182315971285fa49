// The head and the senses: brain, ear, eye, skull and throat.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include <glm/geometric.hpp>

#include "tools/models/Organ.h"

namespace arbook::models {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Mesh Mirrored(Mesh mesh) {
    return mesh.Transform(Place({}, {}, {-1, 1, 1}));
}

// The quads of an ellipsoid's surface whose middle passes `keep`, given the azimuth from the front
// (+z) towards +x and the elevation, both in degrees: a bone of the skull's dome.
Mesh Shell(glm::vec3 center, glm::vec3 radii, const std::function<bool(float, float)>& keep) {
    constexpr int kColumns = 48, kRows = 32;
    const auto at = [&](int i, int j) {
        const float azimuth = 2 * kPi * static_cast<float>(i) / kColumns - kPi;
        const float elevation = kPi * static_cast<float>(j) / kRows - kPi / 2;
        return center + radii * glm::vec3(std::cos(elevation) * std::sin(azimuth),
                                          std::sin(elevation),
                                          std::cos(elevation) * std::cos(azimuth));
    };
    Mesh mesh;
    std::map<std::pair<int, int>, std::uint32_t> made;
    const auto vertex = [&](int i, int j) {
        const auto key = std::make_pair(i % kColumns, j);
        const auto [found, added] = made.emplace(key, static_cast<std::uint32_t>(made.size()));
        if (added) mesh.positions.push_back(at(key.first, key.second));
        return found->second;
    };
    for (int j = 0; j < kRows; ++j) {
        for (int i = 0; i < kColumns; ++i) {
            const float azimuth = 360.0f * (static_cast<float>(i) + 0.5f) / kColumns - 180.0f;
            const float elevation = 180.0f * (static_cast<float>(j) + 0.5f) / kRows - 90.0f;
            if (!keep(azimuth, elevation)) continue;
            const std::uint32_t a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1),
                                d = vertex(i, j + 1);
            // Azimuth grows towards +x and elevation upwards: (a, d, c) faces outwards.
            mesh.indices.insert(mesh.indices.end(), {a, d, c, a, c, b});
        }
    }
    return mesh;
}

// Narrow winding grooves pressed into a surface towards `center`: the folds of a brain.
Mesh Grooved(Mesh mesh, glm::vec3 center, float depth, float frequency) {
    return mesh.Deform([=](glm::vec3 p) {
        const float wave =
            std::sin(frequency * p.z + 2.2f * std::sin(0.8f * frequency * p.y)) *
            std::cos(frequency * p.y + 2.0f * std::sin(0.9f * frequency * p.z + 3 * p.x));
        const float groove = std::pow(1.0f - std::abs(wave), 4.0f);
        return p - glm::normalize(p - center) * depth * groove;
    });
}

// The whole organ turned about its upright axis, to face the viewer with its best side.
Organ Turned(Organ organ, float degrees) {
    for (Piece& piece : organ.pieces)
        for (Part& part : piece.parts) part.mesh.Transform(Place({}, {0, degrees, 0}));
    return organ;
}

// Rounded box.
Mesh Block(glm::vec3 at, glm::vec3 radii, float exponent) {
    return Ellipsoid(at, radii, 18, 10, exponent);
}

}  // namespace

Organ Brain() {
    // Two hemispheres with winding grooves, flat where they meet, over the cerebellum at the
    // back, the midbrain and the pons (Varoli) beneath, and the brainstem down to the page.
    const glm::vec3 hemisphere(0.1f, 0.3f, 0.0f);
    Mesh left = Ellipsoid(hemisphere, {0.105f, 0.15f, 0.22f}, 40, 26, 0.85f);
    left.Deform([&](glm::vec3 p) {
        if (p.x < hemisphere.x) p.x = hemisphere.x + (p.x - hemisphere.x) * 0.9f;
        if (p.y < hemisphere.y) p.y = hemisphere.y + (p.y - hemisphere.y) * 0.55f;
        // The temporal lobe bulges down at the side, towards the front.
        const float side = std::max(0.0f, p.x - hemisphere.x) / 0.105f;
        const float front = std::exp(-std::pow((p.z - 0.05f) / 0.1f, 2.0f));
        if (p.y < hemisphere.y) p.y -= 0.06f * side * front;
        return p;
    });
    left = Grooved(std::move(left), hemisphere, 0.016f, 26.0f);
    const Mesh right = Mirrored(left);

    const glm::vec3 cerebellumAt(0.0f, 0.2f, -0.15f);
    Mesh cerebellum = Ellipsoid(cerebellumAt, {0.14f, 0.065f, 0.085f}, 32, 20);
    cerebellum.Deform([&](glm::vec3 p) {
        const glm::vec3 d = p - cerebellumAt;
        return p + glm::normalize(d) * 0.005f * std::sin(150.0f * p.y);
    });

    const std::vector<glm::vec3> stem =
        Bezier({0, 0.2f, -0.03f}, {0, 0.14f, -0.035f}, {0, 0.08f, -0.05f}, {0, 0.03f, -0.06f}, 6);
    // Turned to show its left side, the brain as every picture shows it.
    Organ brain{"Brain",
                {
                    Single("Cerebellum", std::move(cerebellum), {0x6EC3F4, 0.55f}),
                    Single("MidBrain", Ellipsoid({0, 0.235f, -0.03f}, {0.05f, 0.045f, 0.055f}),
                           {0xFFD54F, 0.5f}),
                    Single("Brainstem", Tube(stem, Taper(0.036f, 0.026f, stem.size()), 12),
                           {0xFF9E58, 0.5f}),
                    Single("RightBrain", right, {0xF7A8C4, 0.5f}),
                    Single("LeftBrain", left, {0xC7A4F2, 0.5f}),
                    Single("Varoli", Ellipsoid({0, 0.165f, 0.005f}, {0.055f, 0.048f, 0.05f}),
                           {0x86D67E, 0.5f}),
                }};
    return Turned(std::move(brain), -35.0f);
}

Organ Ear() {
    // A cut through the ear from the side of the head: the outer ear (auricle) on the left, the
    // canal to the eardrum, the little bones of the middle ear, the snail of the cochlea with its
    // three loops, the Eustachian tube down to the throat, all before the temporal bone.
    const float y = 0.34f;
    // The outer ear, facing out with its front towards the face (+x): its plate, narrowing to
    // the soft lobe; the rolled rim (helix) from inside the bowl over the top and down the back;
    // the Y of the ridge inside it (antihelix); the bowl round the way in (concha), darker, and
    // the little flap before it (tragus).
    Mesh auricle = Ellipsoid({}, {0.085f, 0.135f, 0.018f}, 22, 16);
    auricle.Deform([](glm::vec3 p) {
        p.x *= 0.75f + 0.25f * std::clamp(p.y / 0.135f + 0.6f, 0.0f, 1.0f);
        p.z -= 1.2f * (p.x * p.x + 0.3f * p.y * p.y);  // cupped
        return p;
    });
    std::vector<glm::vec3> rim;
    for (int k = 0; k <= 18; ++k) {
        const float angle = 0.35f * kPi + 1.05f * kPi * static_cast<float>(k) / 18.0f;
        rim.push_back({0.082f * std::cos(angle) * (angle > kPi ? 1.0f : 0.95f),
                       0.01f + 0.125f * std::sin(angle), 0.012f});
    }
    auricle.Append(Tube(rim, Taper(0.013f, 0.017f, rim.size()), 8));
    auricle.Append(Ellipsoid({-0.005f, -0.112f, 0.0f}, {0.045f, 0.042f, 0.022f}, 14, 10));
    auricle.Append(Tube(Bezier({-0.035f, -0.075f, 0.016f}, {-0.055f, -0.02f, 0.02f},
                               {-0.045f, 0.03f, 0.02f}, {-0.02f, 0.06f, 0.018f}, 8),
                        Taper(0.012f, 0.009f, 9), 7));
    for (const glm::vec3 end :
         {glm::vec3(0.035f, 0.085f, 0.014f), glm::vec3(-0.045f, 0.095f, 0.014f)})
        auricle.Append(Tube(Bezier({-0.02f, 0.06f, 0.018f}, {-0.01f, 0.075f, 0.018f},
                                   end + glm::vec3(0, -0.01f, 0), end, 4),
                            0.008f, 6));
    auricle.Append(Ellipsoid({0.05f, -0.03f, 0.012f}, {0.013f, 0.019f, 0.012f}, 10, 8));
    const glm::mat4 ear = Place({-0.27f, y + 0.02f, 0.02f}, {0, -25, 0});
    auricle.Transform(ear);
    Mesh concha = Ellipsoid({0.012f, -0.025f, 0.004f}, {0.036f, 0.045f, 0.008f}, 14, 8);
    concha.Transform(ear);

    const Mesh canal = Tube(Bezier({-0.27f, y, 0.0f}, {-0.2f, y + 0.01f, 0.0f},
                                   {-0.13f, y - 0.01f, 0.0f}, {-0.075f, y, 0.0f}, 8),
                            0.032f, 12);

    const Mesh eardrum = Ellipsoid({}, {0.008f, 0.05f, 0.05f}, 16, 10)
                             .Transform(Place({-0.065f, y, 0}, {0, 0, -20}));

    Mesh hammer = Tube(Line({-0.05f, y + 0.045f, 0}, {-0.05f, y - 0.02f, 0.005f}, 2),
                       Taper(0.014f, 0.007f, 3), 8);
    hammer.Append(Ellipsoid({-0.045f, y + 0.05f, 0}, {0.016f, 0.018f, 0.016f}, 10, 8));
    hammer.Append(Ellipsoid({-0.022f, y + 0.045f, 0}, {0.016f, 0.02f, 0.015f}, 10, 8));
    hammer.Append(Tube(Line({-0.02f, y + 0.035f, 0}, {-0.012f, y + 0.0f, 0}, 2), 0.006f, 6));

    // The stirrup: an arch whose foot plate sits in the oval window of the inner ear.
    Mesh stapes = Tube(
        Arc({0.018f, y, 0}, {-1, 0, 0}, {0, 0, 1}, 0.02f, -0.5f * kPi, 0.5f * kPi, 10), 0.005f, 6);
    stapes.Append(Ellipsoid({0.02f, y, 0}, {0.005f, 0.014f, 0.024f}, 10, 6));
    stapes.Append(Ellipsoid({-0.008f, y, 0}, {0.007f, 0.007f, 0.007f}, 8, 6));

    // The cochlea: two and a half turns narrowing towards the tip, facing the viewer.
    std::vector<glm::vec3> spiral;
    std::vector<float> widths;
    const glm::vec3 snail(0.13f, y - 0.03f, 0.0f);
    for (int i = 0; i <= 60; ++i) {
        const float t = static_cast<float>(i) / 60.0f;
        const float angle = 2.5f * 2 * kPi * t;
        const float radius = 0.085f * (1 - 0.8f * t);
        spiral.push_back(snail +
                         glm::vec3(-radius * std::cos(angle), radius * std::sin(angle), 0.03f * t));
        widths.push_back(0.028f * (1 - 0.6f * t));
    }
    Mesh cochlea = Tube(spiral, widths, 10);
    // The three loops of balance above it, at right angles to each other.
    const glm::vec3 loops(0.05f, y + 0.12f, 0.0f);
    cochlea.Append(Ring(
        Arc(loops + glm::vec3(0, 0.04f, 0), {1, 0, 0}, {0, 1, 0}, 0.05f, 0, 2 * kPi, 20), 0.011f));
    cochlea.Append(
        Ring(Arc(loops + glm::vec3(0.03f, 0.02f, 0), {0, 0, 1}, {0, 1, 0}, 0.05f, 0, 2 * kPi, 20),
             0.011f));
    cochlea.Append(Ring(
        Arc(loops + glm::vec3(0.035f, 0.0f, 0.0f), {1, 0, 0}, {0, 0, 1}, 0.045f, 0, 2 * kPi, 20),
        0.011f));
    cochlea.Append(Tube(
        Line(loops + glm::vec3(0.02f, -0.03f, 0), snail + glm::vec3(-0.06f, 0.05f, 0)), 0.02f, 8));

    const std::vector<glm::vec3> tubePath =
        Bezier({-0.02f, y - 0.04f, 0.0f}, {0.0f, y - 0.15f, 0.04f}, {0.05f, 0.12f, 0.1f},
               {0.09f, 0.05f, 0.14f}, 12);
    const Mesh eustachian = Tube(tubePath, Taper(0.016f, 0.032f, tubePath.size()), 10);

    Mesh bone = Ellipsoid({0.04f, 0.22f, -0.13f}, {0.27f, 0.22f, 0.06f}, 24, 12, 0.55f);
    bone.Deform([](glm::vec3 p) {
        p.z += 0.6f * p.x * p.x;  // curved round the head
        return p;
    });

    // The middle ear's parts are tiny: drawn half as large again, so that a finger can find them.
    const glm::vec3 middle(-0.03f, y, 0.0f);
    const glm::mat4 larger = Place(middle, {}, glm::vec3(1.5f)) * Place(-middle);
    hammer.Transform(larger);
    stapes.Transform(larger);
    Mesh drum = eardrum;
    drum.Transform(larger);

    return {"Ear",
            {
                {"Auricle", {{std::move(auricle), {0xF7B29C, 0.55f}}, {concha, {0xD98D7A, 0.6f}}}},
                Single("Cochlea", std::move(cochlea), {0xB388EB, 0.45f}),
                Single("EustachianTube", eustachian, {0x78D08A, 0.5f}),
                Single("TemporalBore", std::move(bone), {0xE3D3B8, 0.8f}),
                Single("Stapes", std::move(stapes), {0xFF9F43, 0.45f}),
                Single("Middleear", std::move(hammer), {0xFFE066, 0.45f}),
                Single("Eardrum", std::move(drum), {0x7FB8F0, 0.35f}),
                Single("SpareParts", canal, {0xF5CFA0, 0.6f}),
            }};
}

Organ Eye() {
    // An eyeball with its upper right quarter cut away: the white outside, the retina lining the
    // back inside, the lens behind the iris and pupil, the clear cornea in front, the optic nerve
    // out of the back. Named after the eye's narrations.
    const glm::vec3 center(0.0f, 0.19f, 0.02f);
    const float radius = 0.17f;
    // Polar angle from the front (+z) and turn about the front axis, in radians.
    const auto ball = [&](float r, float polarFrom, float polarTo) {
        return Grid(36, 18, false, [=](float u, float v) {
            const float turn = 0.5f * kPi + 1.5f * kPi * u;  // leaves out x > 0, y > 0
            const float polar = polarFrom + (polarTo - polarFrom) * v;
            return center + r * glm::vec3(std::sin(polar) * std::cos(turn),
                                          std::sin(polar) * std::sin(turn), std::cos(polar));
        });
    };
    const Mesh white = ball(radius, 0.26f, kPi);
    const Mesh retina = ball(radius * 0.95f, 0.45f * kPi, kPi);
    const glm::vec3 front = center + glm::vec3(0, 0, radius);

    // A flat ring round the pupil.
    const Mesh iris = Ring(Arc({}, {1, 0, 0}, {0, 1, 0}, 0.045f, 0, 2 * kPi, 24), 0.02f, 8)
                          .Transform(Place(front - glm::vec3(0, 0, 0.03f), {}, {1, 1, 0.35f}));
    const Mesh pupil = Ellipsoid(front - glm::vec3(0, 0, 0.022f), {0.03f, 0.03f, 0.008f}, 16, 8);
    const Mesh lens = Ellipsoid(front - glm::vec3(0, 0, 0.07f), {0.065f, 0.065f, 0.03f}, 20, 12);
    Mesh cornea = Ellipsoid(front - glm::vec3(0, 0, 0.012f), {0.075f, 0.075f, 0.03f}, 24, 12);
    const std::vector<glm::vec3> nervePath =
        Bezier(center - glm::vec3(0, 0.01f, radius * 0.8f), center - glm::vec3(0, 0.03f, 0.22f),
               center + glm::vec3(0.0f, -0.08f, -0.22f), {0.0f, 0.04f, -0.26f}, 8);

    // Turned so that the cut and the front both face the viewer.
    Organ eye{"Eye",
              {
                  Single("Pupil", pupil, {0x2B2F4A, 0.3f}),
                  Single("Lens", lens, {0xFFE8A3, 0.3f}),
                  {"Cornea", {{std::move(cornea), {0x9EE6F7, 0.15f, false, 0.35f}}}},
                  Single("Iris", iris, {0x3F9FDA, 0.4f}),
                  Single("OpticNerve", Tube(nervePath, Taper(0.04f, 0.03f, nervePath.size()), 12),
                         {0xF5C04E, 0.5f}),
                  Single("Retina", retina, {0xEE5A45, 0.5f, true}),
                  Single("Eye", white, {0xF7F4EE, 0.4f, true}),
              }};
    return Turned(std::move(eye), -25.0f);
}

Organ Skull() {
    // The dome in its bones: frontal in front, parietal on top, temporal on the sides, occipital
    // at the back; the face below: upper jaw with its teeth and cheeks, the nasal bone, the lower
    // jaw; SP holds the rest (the base, the cheekbones) and the eye sockets.
    const glm::vec3 dome(0.0f, 0.37f, -0.02f);
    const glm::vec3 radii(0.195f, 0.185f, 0.235f);
    // How far a point of the dome lies towards the front (1) or the back (-1), and the side.
    const auto forward = [](float a, float e) {
        return std::cos(e * kPi / 180) * std::cos(a * kPi / 180);
    };
    const auto front = [](float azimuth) { return std::abs(azimuth) <= 52.5f; };
    const auto side = [](float azimuth) { return std::abs(std::sin(azimuth * kPi / 180)) > 0.5f; };
    // The frontal bone up to the crown's front third, the occipital at the back, the temporal on
    // the lower side by the ear, and the two parietals between them: the top and upper sides.
    const auto frontal = [&](float a, float e) { return forward(a, e) > 0.42f && e > -5.0f; };
    const auto occipital = [&](float a, float e) {
        return forward(a, e) < -0.5f && e > -45.0f && e < 62.0f;
    };
    const auto parietal = [&](float a, float e) {
        return e >= 22.0f && !frontal(a, e) && !occipital(a, e);
    };
    const auto temporal = [&](float a, float e) {
        return side(a) && e > -28.0f && e < 22.0f && !frontal(a, e) && !occipital(a, e);
    };
    const Look dome1{0x79C6F2, 0.55f, true}, dome2{0xFFD166, 0.55f, true},
        dome3{0x9D8DEB, 0.55f, true}, dome4{0x7BD389, 0.55f, true};

    Mesh upperJaw = Ellipsoid({0, 0.215f, 0.12f}, {0.125f, 0.075f, 0.095f}, 24, 12, 0.7f);
    upperJaw.Deform([](glm::vec3 p) {
        p.x *= 1.0f - 1.2f * std::max(0.0f, p.z - 0.12f);  // narrower towards the front teeth
        return p;
    });
    Mesh upperTeeth, lowerTeeth;
    for (int k = -4; k <= 4; ++k) {
        if (k == 0) continue;
        const float angle = 0.2f * static_cast<float>(k) + (k > 0 ? -0.1f : 0.1f);
        const glm::vec3 at(0.085f * std::sin(angle), 0.0f, 0.1f + 0.09f * std::cos(angle));
        upperTeeth.Append(
            Ellipsoid(at + glm::vec3(0, 0.138f, 0), {0.012f, 0.018f, 0.01f}, 8, 6, 0.7f));
        lowerTeeth.Append(
            Ellipsoid(at + glm::vec3(0, 0.108f, -0.006f), {0.011f, 0.016f, 0.009f}, 8, 6, 0.7f));
    }

    // The lower jaw: its U from angle to angle round the chin, under the cheeks and within the
    // dome's width; a flat branch rising from each angle to the joint below the temporal bone.
    const std::vector<glm::vec3> jawLine = {{-0.118f, 0.1f, -0.005f},  {-0.1f, 0.075f, 0.08f},
                                            {-0.045f, 0.062f, 0.158f}, {0.0f, 0.058f, 0.172f},
                                            {0.045f, 0.062f, 0.158f},  {0.1f, 0.075f, 0.08f},
                                            {0.118f, 0.1f, -0.005f}};
    Mesh jaw = Tube(jawLine, 0.022f, 10);
    jaw.Append(Ellipsoid({0, 0.095f, 0.095f}, {0.095f, 0.032f, 0.07f}, 16, 8, 0.8f));
    for (float x : {-1.0f, 1.0f}) {
        jaw.Append(Ellipsoid({}, {0.011f, 0.075f, 0.032f}, 12, 8, 0.7f)
                       .Transform(Place({x * 0.12f, 0.17f, -0.01f}, {8, 0, 0})));
        jaw.Append(Ellipsoid({x * 0.121f, 0.245f, -0.02f}, {0.012f, 0.014f, 0.018f}, 8, 6));
    }

    // The face between the brow and the upper jaw: cheekbones round the dark eye holes and the
    // hole of the nose.
    Mesh base = Shell(dome, radii, [&](float a, float e) {
        return !frontal(a, e) && !parietal(a, e) && !temporal(a, e) && !occipital(a, e) &&
               !(front(a) && e < 0.0f) && e > -70.0f;
    });
    base.Append(Block({0, 0.31f, 0.115f}, {0.165f, 0.055f, 0.09f}, 0.75f));
    Mesh holes;
    for (float x : {-1.0f, 1.0f})
        holes.Append(Ellipsoid({}, {0.052f, 0.043f, 0.012f}, 18, 8)
                         .Transform(Place({x * 0.066f, 0.318f, 0.2f}, {-8, x * 12.0f, 0})));
    holes.Append(Ellipsoid({}, {0.022f, 0.03f, 0.008f}, 12, 6)
                     .Transform(Place({0, 0.262f, 0.212f}, {-10, 0, 0})));

    // The two nose bones: a narrow bridge from between the eyes, each a small plate leaning
    // against the other, wider towards the hole of the nose.
    Mesh nasal;
    for (float x : {-1.0f, 1.0f}) {
        Mesh plate = Ellipsoid({}, {0.011f, 0.03f, 0.0035f}, 10, 8, 0.6f);
        plate.Deform([](glm::vec3 p) {
            p.x *= 1.0f - 6.0f * p.y;  // wider at the lower end
            return p;
        });
        nasal.Append(plate.Transform(Place({x * 0.009f, 0.305f, 0.212f}, {-22, x * 38.0f, 0})));
    }

    return {"Skull",
            {
                Single("FrontalLobe", Shell(dome, radii, frontal), dome1),
                Single("OccipitalLobe", Shell(dome, radii, occipital), dome3),
                Single("ParietalLobe", Shell(dome, radii, parietal), dome2),
                Single("TemporalLobe", Shell(dome, radii, temporal), dome4),
                {"Mandible", {{std::move(jaw), {0xF78FB3, 0.55f}}, {lowerTeeth, {0xFFFBEA, 0.3f}}}},
                {"Maxillary",
                 {{std::move(upperJaw), {0xFF9F80, 0.55f}}, {upperTeeth, {0xFFF3D1, 0.3f}}}},
                Single("NasalBone", std::move(nasal), {0xFF7043, 0.5f}),
                {"SP", {{std::move(base), {0xCFA57B, 0.6f, true}}, {holes, {0x4A3B5C, 0.9f}}}},
            }};
}

Organ Throat() {
    // The windpipe from below: thirteen cartilage rings, the larynx above them (the cricoid ring,
    // the thyroid shield, the two small arytenoids) and the leaf of the epiglottis on its stalk.
    std::vector<Piece> pieces;
    Mesh leaf = Ellipsoid({0, 0, 0}, {0.06f, 0.11f, 0.013f}, 20, 14);
    leaf.Deform([](glm::vec3 p) {
        p.z += 4.0f * p.x * p.x;  // cupped towards the front
        p.x *= 0.75f + 0.25f * (p.y / 0.11f + 1.0f) / 2.0f * 1.6f;
        return p;
    });
    leaf.Transform(Place({0, 0.84f, -0.04f}, {-18, 0, 0}));
    pieces.push_back(Single("Epiglottis1", std::move(leaf), {0xFF8FAB, 0.4f}));
    pieces.push_back(Single("Epiglottis2",
                            Tube(Bezier({0, 0.75f, -0.035f}, {0, 0.72f, -0.03f}, {0, 0.69f, -0.01f},
                                        {0, 0.66f, 0.02f}, 4),
                                 Taper(0.018f, 0.011f, 5), 8),
                            {0xFFC2D1, 0.45f}));

    // Light blue at the top to sea green at the bottom: one windpipe, thirteen rings.
    const std::uint32_t rings[] = {0x8FD3FE, 0x86D0F5, 0x7DCDEB, 0x74CAE2, 0x6BC7D8,
                                   0x62C4CF, 0x5AC1C5, 0x51BEBC, 0x48BBB2, 0x40B8A9,
                                   0x37B59F, 0x2EB296, 0x26AF8C};
    for (int k = 0; k < 13; ++k) {
        const float y = 0.51f - 0.037f * static_cast<float>(k);
        pieces.push_back(
            Single("Trachea" + std::to_string(k + 1),
                   Ring(Arc({0, y, 0}, {1, 0, 0}, {0, 0, 1}, 0.075f, 0, 2 * kPi, 24), 0.0155f, 7),
                   {rings[k], 0.45f}));
    }

    Mesh cricoid = Ring(Arc({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.078f, 0, 2 * kPi, 28), 0.022f, 10)
                       .Transform(Place({0, 0.565f, 0}, {-12, 0, 0}));
    Mesh shield = Ellipsoid({0, 0, 0}, {0.115f, 0.075f, 0.018f}, 24, 12, 0.55f);
    shield.Deform([](glm::vec3 p) {
        p.z -= 5.0f * p.x * p.x;                                    // folded back at the sides
        p.y -= 0.03f * std::exp(-p.x * p.x / 0.0006f) * (p.y > 0);  // the notch of the Adam's apple
        return p;
    });
    shield.Transform(Place({0, 0.66f, 0.065f}, {-8, 0, 0}));
    pieces.push_back(Single("Larynx1", std::move(cricoid), {0xFFB347, 0.45f}));
    pieces.push_back(Single("Larynx2", std::move(shield), {0xFFDB4D, 0.45f}));
    pieces.push_back(Single("Larynx3",
                            Ellipsoid({-0.04f, 0.64f, -0.045f}, {0.022f, 0.04f, 0.02f}, 12, 8),
                            {0xC792EA, 0.45f}));
    pieces.push_back(Single("Larynx4",
                            Ellipsoid({0.04f, 0.64f, -0.045f}, {0.022f, 0.04f, 0.02f}, 12, 8),
                            {0x9FA8F5, 0.45f}));
    return {"Throat", std::move(pieces)};
}

}  // namespace arbook::models
