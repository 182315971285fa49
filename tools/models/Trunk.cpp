// The trunk organs: heart, kidneys, lungs and stomach.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "tools/models/Organ.h"

namespace arbook::models {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Reflects its own copy across x = 0, so a part modelled on one side serves for the other.
// Transform sees the negative determinant and keeps the faces outwards.
Mesh Mirrored(Mesh mesh) {
    return mesh.Transform(Place({}, {}, {-1, 1, 1}));
}

// Narrows an ellipsoid towards its lower end: the tip of a heart, the top of a lung.
Mesh Narrowed(Mesh mesh, glm::vec3 center, float halfHeight, float atBottom, float atTop) {
    // Scales x and z about the vertical axis through the center and leaves the height alone. The
    // factor goes from atBottom at center.y - halfHeight to atTop at center.y + halfHeight: with
    // 0.4 and 1 it is 0.7 at the center. Height is measured along y, so this has to come before
    // any tilt.
    return mesh.Deform([=](glm::vec3 p) {
        const float t = std::clamp((p.y - center.y) / halfHeight * 0.5f + 0.5f, 0.0f, 1.0f);
        const float scale = atBottom + (atTop - atBottom) * t;
        p.x = center.x + (p.x - center.x) * scale;
        p.z = center.z + (p.z - center.z) * scale;
        return p;
    });
}

// A branching tube: a trunk and its branches from one point.
Mesh Branches(glm::vec3 from, const std::vector<glm::vec3>& tips, float radius) {
    Mesh mesh;
    for (const glm::vec3& tip : tips) {
        // Both inner control points are the same raised point, which arches the branch: its middle
        // lies 0.015 above the straight line. The radius falls to 0.55 of its start, so 0.025 ends
        // near 0.014.
        const glm::vec3 bend = from + (tip - from) * 0.5f + glm::vec3(0, 0.02f, 0);
        const std::vector<glm::vec3> path = Bezier(from, bend, bend, tip, 5);
        mesh.Append(Tube(path, Taper(radius, radius * 0.55f, path.size()), 8));
    }
    return mesh;
}

}  // namespace

// Builds the chambers and vessels as separate closed meshes that overlap instead of being joined.
// Their ends are sunk into one another, so moving one part may open a gap at its neighbour.
Organ Heart() {
    // One piece, coloured by the parts its buttons name: the right side in blues, the left side
    // in reds, the great vessels on top.
    // The ventricles: one egg leaning to the heart's left with its tip down, the right ventricle
    // a bulge over its front.
    const glm::vec3 leftAt(0.03f, 0.28f, -0.01f);
    Mesh leftVentricle = Ellipsoid(leftAt, {0.18f, 0.21f, 0.15f}, 28, 18);
    leftVentricle = Narrowed(std::move(leftVentricle), leftAt, 0.21f, 0.4f, 1.0f);
    // Turning about leftAt and not the origin keeps the egg in its place. The 35 degrees swing the
    // lower tip towards +x, from (0.03, 0.07) to about (0.15, 0.11).
    leftVentricle.Transform(Place(leftAt, {0, 0, 35}) * Place(-leftAt));
    const glm::vec3 rightAt(-0.01f, 0.31f, 0.07f);
    Mesh rightVentricle = Ellipsoid(rightAt, {0.12f, 0.15f, 0.09f}, 24, 16);
    rightVentricle = Narrowed(std::move(rightVentricle), rightAt, 0.15f, 0.45f, 1.0f);
    rightVentricle.Transform(Place(rightAt, {0, 0, 35}) * Place(-rightAt));

    Mesh rightAuricle = Ellipsoid({-0.15f, 0.45f, 0.02f}, {0.085f, 0.08f, 0.08f}, 20, 14);
    // The flap is modelled at the origin, so the turns in Place act about its own middle before
    // the offset carries it to the auricle.
    rightAuricle.Append(Ellipsoid({}, {0.05f, 0.025f, 0.03f}, 12, 8)
                            .Transform(Place({-0.1f, 0.5f, 0.09f}, {0, -30, 20})));
    Mesh leftAuricle = Ellipsoid({0.13f, 0.45f, -0.04f}, {0.07f, 0.065f, 0.07f}, 18, 12);
    leftAuricle.Append(Ellipsoid({}, {0.045f, 0.022f, 0.028f}, 12, 8)
                           .Transform(Place({0.12f, 0.47f, 0.05f}, {0, 30, -25})));

    // Rises from between the ventricles, bends over and comes down further back, at z = -0.13. Its
    // centre line is about 0.67 high halfway along.
    const std::vector<glm::vec3> arch = Bezier({0.0f, 0.43f, 0.01f}, {-0.01f, 0.74f, 0.01f},
                                               {0.17f, 0.74f, -0.06f}, {0.15f, 0.46f, -0.13f}, 16);
    Mesh aorta = Tube(arch, 0.046f, 14);
    for (int k = 0; k < 3; ++k) {
        // The three branches stand 0.05 apart and step back by 0.02 in z, following the arch. They
        // start at y = 0.64, within its thickness, which hides their lower ends.
        const float x = 0.015f + 0.05f * static_cast<float>(k);
        aorta.Append(Tube(Line({x, 0.64f, -0.01f - 0.02f * static_cast<float>(k)},
                               {x - 0.01f, 0.8f, -0.02f - 0.02f * static_cast<float>(k)}, 2),
                          0.016f, 8));
    }

    Mesh pulmonaryArtery = Tube(Bezier({-0.04f, 0.42f, 0.09f}, {-0.03f, 0.54f, 0.1f},
                                       {0.03f, 0.57f, 0.08f}, {0.07f, 0.56f, 0.05f}, 8),
                                0.04f, 12);
    // Starts exactly where the trunk ends; the other branch starts a little before that point,
    // inside the trunk, and runs to the -x side.
    pulmonaryArtery.Append(Tube(Bezier({0.07f, 0.56f, 0.05f}, {0.13f, 0.56f, 0.03f},
                                       {0.2f, 0.55f, 0.0f}, {0.25f, 0.53f, -0.02f}, 6),
                                0.026f, 10));
    pulmonaryArtery.Append(Tube(Bezier({0.05f, 0.56f, 0.05f}, {0.0f, 0.58f, -0.06f},
                                       {-0.12f, 0.58f, -0.08f}, {-0.24f, 0.56f, -0.06f}, 8),
                                0.026f, 10));

    Mesh pulmonaryVeins;
    // The tubes start at x = 0.15, inside the left auricle, and leave it sideways at the height of
    // their tips.
    for (const glm::vec3 tip : {glm::vec3(0.28f, 0.49f, -0.05f), glm::vec3(0.27f, 0.42f, -0.08f)})
        pulmonaryVeins.Append(Tube(Line({0.15f, tip.y, -0.05f}, tip, 3), 0.02f, 8));

    // Both great veins start inside the right auricle, the superior one going up from it and the
    // inferior one down almost to the page.
    const Mesh superior = Tube(Line({-0.15f, 0.5f, 0.0f}, {-0.15f, 0.8f, -0.01f}, 4), 0.037f, 12);
    const Mesh inferior =
        Tube(Line({-0.14f, 0.4f, -0.03f}, {-0.13f, 0.035f, -0.05f}, 4), 0.036f, 12);

    return {"Heart",
            {{"heart",
              {
                  {std::move(rightAuricle), {0x8FB5FF, 0.4f}},
                  {std::move(rightVentricle), {0x6A8CF2, 0.4f}},
                  {std::move(leftVentricle), {0xEE4F68, 0.4f}},
                  {std::move(leftAuricle), {0xFF93A3, 0.4f}},
                  {std::move(pulmonaryVeins), {0xFF9F43, 0.4f}},
                  {std::move(aorta), {0xF33B3B, 0.35f}},
                  {superior, {0x3E5CCF, 0.4f}},
                  {std::move(pulmonaryArtery), {0x9B6CE0, 0.35f}},
                  {inferior, {0x39A0E6, 0.4f}},
              }}}};
}

Organ Kidney() {
    // Two beans with their adrenal caps; between them the aorta with the renal arteries (red) and
    // the vena cava with the renal veins (blue); the ureters down to the bladder. Each kidney is a
    // piece of its own, so that its button shows it alone: the right one (at -x) sits a little
    // lower than the left, under the liver, in a shade of its own. The pair, `kidney`, is the
    // scene object that holds both and has no mesh of its own.
    constexpr float kRightLower = 0.045f;
    const auto lower = [](float side) { return side < 0 ? kRightLower : 0.0f; };
    const glm::vec3 beanAt(0.2f, 0.47f, 0.0f);
    Mesh bean = Ellipsoid(beanAt, {0.075f, 0.135f, 0.055f}, 24, 18);
    bean.Deform([&](glm::vec3 p) {
        // The dent on the inner side where the vessels and the ureter come out.
        const float inner = std::max(0.0f, beanAt.x - p.x) / 0.075f;
        p.x += 0.05f * inner * std::exp(-std::pow((p.y - beanAt.y) / 0.06f, 2.0f));
        return p;
    });
    bean.Transform(Place(beanAt, {0, 0, 12}) * Place(-beanAt));
    const glm::mat4 down = Place({0, -kRightLower, 0});
    const Mesh rightBean = Mirrored(bean).Transform(down);

    Mesh adrenal = Ellipsoid({}, {0.05f, 0.028f, 0.035f}, 14, 8, 0.8f)
                       .Transform(Place({0.18f, 0.62f, 0.0f}, {0, 0, -20}));
    adrenal.Append(Mirrored(adrenal).Transform(down));

    Mesh ureters;
    for (float side : {-1.0f, 1.0f})
        ureters.Append(Tube(Bezier({side * 0.14f, 0.44f - lower(side), 0.02f},
                                   {side * 0.1f, 0.3f - lower(side), 0.04f},
                                   {side * 0.08f, 0.16f, 0.05f}, {side * 0.03f, 0.1f, 0.06f}, 10),
                            0.012f, 8));
    const Mesh bladder = Ellipsoid({0, 0.085f, 0.06f}, {0.085f, 0.07f, 0.07f}, 20, 12);

    Mesh arteries = Tube(Line({0.035f, 0.02f, -0.03f}, {0.035f, 0.82f, -0.03f}, 4), 0.026f, 12);
    Mesh veins = Tube(Line({-0.04f, 0.02f, -0.01f}, {-0.04f, 0.8f, -0.01f}, 4), 0.03f, 12);
    for (float side : {-1.0f, 1.0f}) {
        const float y = -lower(side);
        arteries.Append(
            Tube(Bezier({0.035f, 0.5f + y, -0.03f}, {side * 0.07f + 0.02f, 0.5f + y, -0.03f},
                        {side * 0.1f, 0.49f + y, -0.02f}, {side * 0.15f, 0.49f + y, -0.01f}, 6),
                 0.014f, 8));
        veins.Append(
            Tube(Bezier({-0.04f, 0.46f + y, -0.01f}, {side * 0.07f - 0.02f, 0.46f + y, 0.0f},
                        {side * 0.1f, 0.46f + y, 0.01f}, {side * 0.15f, 0.46f + y, 0.01f}, 6),
                 0.016f, 8));
    }

    return {"Kidney",
            {
                Single("AdrenalGland", std::move(adrenal), {0xFFC933, 0.45f}),
                {"Ureter", {{std::move(ureters), {0xF6E27F, 0.4f}}, {bladder, {0xF6B75A, 0.4f}}}},
                Single("RenalArtery", std::move(arteries), {0xF23A3A, 0.35f}),
                Single("RenalVein", std::move(veins), {0x4D7CF7, 0.35f}),
                Single("RightKidney", rightBean, {0xC9485E, 0.4f}),
                Single("LeftKidney", std::move(bean), {0xE4606D, 0.4f}),
            }};
}

Organ Lungs() {
    // The two lungs either side of the windpipe, its bronchi branching into them, and at the top
    // the larynx's cartilages and the epiglottis.
    const glm::vec3 lungAt(0.165f, 0.3f, 0.0f);
    Mesh lung = Ellipsoid(lungAt, {0.15f, 0.29f, 0.14f}, 30, 22, 0.8f);
    lung = Narrowed(std::move(lung), lungAt, 0.29f, 1.0f, 0.7f);
    lung.Deform([&](glm::vec3 p) {
        if (p.x < lungAt.x) p.x = lungAt.x + (p.x - lungAt.x) * 0.7f;  // flat against the heart
        if (p.y < lungAt.y) p.y = lungAt.y + (p.y - lungAt.y) * 0.85f;
        // The base, hollowed by the diaphragm.
        const float below = std::max(0.0f, lungAt.y - 0.15f - p.y);
        p.y += below * 0.5f *
               std::max(0.0f, 1.0f - glm::length(glm::vec2(p.x - lungAt.x, p.z)) / 0.12f);
        // The fissure between the lobes: a shallow groove across the outer side.
        const float groove = p.y - (lungAt.y + 0.7f * (p.x - lungAt.x) - 0.03f);
        const glm::vec3 out = glm::normalize(p - lungAt);
        return p - out * 0.012f * std::exp(-groove * groove / 0.0002f);
    });
    // The right lung is the bigger; the left one, a little smaller, gives way to the heart with
    // the notch in its lower front edge.
    const Mesh rightLung = Mirrored(lung);
    lung.Deform([&](glm::vec3 p) {
        const float inner = std::clamp((lungAt.x + 0.03f - p.x) / 0.09f, 0.0f, 1.0f);
        const float front = std::clamp((p.z + 0.02f) / 0.1f, 0.0f, 1.0f);
        const float low = std::exp(-std::pow((p.y - (lungAt.y - 0.06f)) / 0.1f, 2.0f));
        p.x += 0.075f * inner * front * low;
        return lungAt + (p - lungAt) * glm::vec3(0.9f, 0.95f, 0.95f);
    });

    const glm::vec3 fork(0, 0.47f, 0);
    const Mesh trachea = Tube(Line(fork, {0, 0.78f, 0}, 4), 0.032f, 12);
    const Mesh bronchi1 = Branches(
        fork,
        {{0.12f, 0.5f, 0.02f}, {0.19f, 0.4f, 0.03f}, {0.15f, 0.22f, 0.0f}, {0.22f, 0.3f, -0.03f}},
        0.025f);
    const Mesh bronchi2 = Mirrored(bronchi1);

    Mesh leaf = Ellipsoid({}, {0.045f, 0.07f, 0.01f}, 16, 10);
    leaf.Deform([](glm::vec3 p) {
        p.z += 5.0f * p.x * p.x;
        return p;
    });
    leaf.Transform(Place({0, 0.89f, -0.03f}, {-18, 0, 0}));
    const Mesh stalk = Tube(Line({0, 0.84f, -0.025f}, {0, 0.8f, 0.0f}, 2), 0.01f, 6);

    Mesh shield = Ellipsoid({}, {0.07f, 0.045f, 0.012f}, 20, 10, 0.55f);
    shield.Deform([](glm::vec3 p) {
        p.z -= 7.0f * p.x * p.x;
        return p;
    });
    shield.Transform(Place({0, 0.77f, 0.035f}, {-8, 0, 0}));
    const auto ring = [](float y, float width) {
        return Ring(Arc({0, y, 0}, {1, 0, 0}, {0, 0, 1}, 0.04f, 0, 2 * kPi, 22), width, 8);
    };
    return {"Lungs",
            {
                Single("LeftLung", std::move(lung), {0xF48FB1, 0.45f}),
                Single("RightLung", rightLung, {0xFF8A6E, 0.45f}),
                Single("Trachea", trachea, {0x85CCF7, 0.4f}),
                Single("Bronchi1", bronchi1, {0x35C8DC, 0.4f}),
                Single("Bronchi2", bronchi2, {0x3AB79A, 0.4f}),
                Single("Epiglottis1", std::move(leaf), {0x9CD66A, 0.4f}),
                Single("Epiglottis2", stalk, {0xCBE79E, 0.4f}),
                Single("ThyroidCartilage1", std::move(shield), {0xFFD54F, 0.45f}),
                Single("ThyroidCartilage2", ring(0.725f, 0.013f), {0xFFAB40, 0.45f}),
                Single("ThyroidCartilage3", ring(0.69f, 0.01f), {0xFFE9A8, 0.45f}),
                Single("ThyroidCartilage4", ring(0.66f, 0.01f), {0xF8C471, 0.45f}),
                Single("ThyroidCartilage5", ring(0.63f, 0.01f), {0xE8A33D, 0.45f}),
            }};
}

// Chains overlapping tubes from the oesophagus to the duodenum. The parts meet by matching
// coordinates written out by hand, so a shifted end must be followed by its neighbour.
Organ Stomach() {
    // One piece, coloured by the parts its buttons name: the oesophagus coming down, the cardia
    // where it joins, the fundus bulging on top, the body, the antrum, the pylorus ring and the
    // C of the duodenum.
    const Mesh oesophagus = Tube(Bezier({-0.03f, 0.97f, -0.02f}, {-0.03f, 0.85f, -0.01f},
                                        {0.0f, 0.75f, 0.0f}, {0.02f, 0.66f, 0.0f}, 8),
                                 0.03f, 12);
    // The loop's radius less its thickness is 0.02, less than the oesophagus's 0.03, so the ring
    // bites into the tube and stands out as a collar.
    const Mesh cardia = Ring(Arc({}, {1, 0, 0}, {0, 0, 1}, 0.036f, 0, 2 * kPi, 20), 0.016f, 8)
                            .Transform(Place({0.025f, 0.645f, 0.0f}, {0, 0, -15}));
    const Mesh fundus = Ellipsoid({0.12f, 0.6f, 0.0f}, {0.11f, 0.1f, 0.1f}, 24, 16);
    const std::vector<glm::vec3> bodyPath = Bezier({0.1f, 0.58f, 0.0f}, {0.25f, 0.45f, 0.0f},
                                                   {0.22f, 0.2f, 0.0f}, {0.08f, 0.18f, 0.0f}, 12);
    // Taper is given the path's own size, since Tube reads one radius per point: 12 segments make
    // 13 points, and the middle one gets 0.105.
    Mesh body = Tube(bodyPath, Taper(0.115f, 0.095f, bodyPath.size()), 18);
    // Starts at the point where the body's path ends and heads almost the same way. Its first
    // radius of 0.09 is just under the body's last, 0.095, so the seam stays tucked in.
    const std::vector<glm::vec3> antrumPath = Bezier(
        {0.08f, 0.18f, 0.0f}, {-0.0f, 0.17f, 0.0f}, {-0.07f, 0.2f, 0.0f}, {-0.11f, 0.26f, 0.0f}, 8);
    const Mesh antrum = Tube(antrumPath, Taper(0.09f, 0.045f, antrumPath.size()), 16);
    const Mesh pylorus = Ring(Arc({}, {1, 0, 0}, {0, 0, 1}, 0.04f, 0, 2 * kPi, 20), 0.018f, 8)
                             .Transform(Place({-0.125f, 0.285f, 0.0f}, {0, 0, -50}));
    // Both inner control points lie far out at x near -0.3, which bows the tube to about x = -0.26
    // halfway and leaves the C open towards +x.
    const std::vector<glm::vec3> duodenumPath =
        Bezier({-0.14f, 0.3f, 0.0f}, {-0.32f, 0.32f, 0.04f}, {-0.3f, 0.02f, 0.04f},
               {-0.06f, 0.05f, 0.02f}, 14);
    const Mesh duodenum = Tube(duodenumPath, 0.035f, 12);
    return {"Stomach",
            {{"stomach",
              {
                  {fundus, {0xF48FB1, 0.4f}},
                  {std::move(body), {0xCE93D8, 0.4f}},
                  {antrum, {0x8EC5FA, 0.4f}},
                  {duodenum, {0xFFC875, 0.4f}},
                  {pylorus, {0x8FD694, 0.4f}},
                  {cardia, {0xFFD54F, 0.4f}},
                  {oesophagus, {0xFFAB91, 0.4f}},
              }}}};
}

}  // namespace arbook::models
