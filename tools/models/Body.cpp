// The body systems: muscles, nerves, ribcage, skeleton and spine. They share one child-sized
// figure standing on the page, facing +z; its left side is at +x.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/geometric.hpp>

#include "tools/models/Organ.h"

namespace arbook::models {
namespace {

// Builds five organs as coloured meshes out of tubes along paths, ellipsoids and rounded blocks,
// grouped into named pieces. The muscles, nerves and skeleton take many of their positions as
// offsets from the one constant kFigure, so moving a joint there moves what hangs on it in all
// three; the ribcage and the backbone are laid out on larger scales of their own. Paired shapes
// are modelled once at +x, already in their final place, and then reflected by BothSides or
// Mirrored. Each builder appends to local meshes until they are complete, then hands them over
// with their colours, so the calls share no changing state.
constexpr float kPi = std::numbers::pi_v<float>;

// Where the figure's joints are, on its left side (x > 0); the right side mirrors them.
struct Figure {
    glm::vec3 head{0.0f, 0.875f, 0.0f};
    glm::vec3 neck{0.0f, 0.775f, 0.0f};
    glm::vec3 shoulder{0.15f, 0.735f, 0.0f};
    glm::vec3 elbow{0.185f, 0.55f, -0.01f};
    glm::vec3 wrist{0.215f, 0.385f, 0.02f};
    glm::vec3 hip{0.075f, 0.43f, 0.0f};
    glm::vec3 knee{0.08f, 0.235f, 0.01f};
    glm::vec3 ankle{0.08f, 0.05f, -0.01f};
};
constexpr Figure kFigure;

// Reflects in the plane x = 0 by a scale of -1 on x. The mesh comes in by value, so the caller's
// left side stays as it was and can still be used.
Mesh Mirrored(Mesh mesh) {
    return mesh.Transform(Place({}, {}, {-1, 1, 1}));
}

// Both sides of something made for the left side.
Mesh BothSides(const Mesh& left) {
    Mesh mesh = left;
    return mesh.Append(Mirrored(left));
}

// A bone: a shaft with a knob at each end.
Mesh Bone(glm::vec3 a, glm::vec3 b, float radius, float knob, int sides = 6) {
    Mesh mesh = Tube(Line(a, b, 1), radius, sides, 1);
    mesh.Append(Ellipsoid(a, glm::vec3(knob), sides, 5));
    mesh.Append(Ellipsoid(b, glm::vec3(knob), sides, 5));
    return mesh;
}

// Something long and round between two points, fatter in the middle: a muscle, a limb.
Mesh Spindle(glm::vec3 a, glm::vec3 b, float thick, float thin, int sides = 9) {
    const std::vector<glm::vec3> path = Line(a, b, 5);
    std::vector<float> radii;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Runs from 0 at the first point to 1 at the last; the path needs at least two points, or
        // this divides by zero.
        const float t = static_cast<float>(i) / static_cast<float>(path.size() - 1);
        radii.push_back(thin + (thick - thin) * std::sin(kPi * t));
    }
    return Tube(path, radii, sides);
}

// Rounded box, turned by Euler angles.
Mesh Block(glm::vec3 at, glm::vec3 radii, glm::vec3 turn = {}, float exponent = 0.6f,
           int columns = 16, int rows = 10) {
    // The block is made round the origin and only then placed, so that it turns about its own
    // centre. The radii are half sizes: a block 0.05 tall takes 0.025.
    return Ellipsoid({}, radii, columns, rows, exponent).Transform(Place(at, turn));
}

// The body the muscles sit on, in one piece.
Mesh Figurine(float slim) {
    const Figure& f = kFigure;
    Mesh body = Block({0, 0.6f, 0}, {0.125f * slim, 0.17f, 0.07f * slim}, {}, 0.7f, 20, 12);
    body.Append(Block({0, 0.44f, 0}, {0.11f * slim, 0.06f, 0.065f * slim}, {}, 0.7f));
    body.Append(Tube(Line(f.neck - glm::vec3(0, 0.03f, 0), f.head, 2), 0.032f * slim, 10));
    Mesh limbs = Spindle(f.shoulder, f.elbow, 0.036f * slim, 0.028f * slim);
    limbs.Append(Spindle(f.elbow, f.wrist, 0.03f * slim, 0.02f * slim));
    limbs.Append(Spindle(f.hip, f.knee, 0.05f * slim, 0.035f * slim));
    limbs.Append(Spindle(f.knee, f.ankle, 0.04f * slim, 0.025f * slim));
    // Rounds off the shoulder, where the upper arm's spindle has only its thin end of 0.028.
    limbs.Append(Ellipsoid(f.shoulder, glm::vec3(0.036f * slim), 12, 8));
    body.Append(BothSides(limbs));
    return body;
}

// Head, hands and feet: the figure's skin.
Mesh Skin(float slim) {
    const Figure& f = kFigure;
    Mesh skin = Ellipsoid(f.head, {0.07f, 0.08f, 0.075f}, 18, 12);
    Mesh ends = Block(f.wrist + glm::vec3(0.005f, -0.045f, 0), {0.018f, 0.04f, 0.028f * slim});
    // The foot stands on the page: its centre is at y = 0.05 - 0.028 = 0.022, which is also its
    // half height, so the sole comes to y = 0. The shift in z puts most of it in front of the
    // ankle.
    ends.Append(Block(f.ankle + glm::vec3(0, -0.028f, 0.04f), {0.03f, 0.022f, 0.06f}));
    return skin.Append(BothSides(ends));
}

// A vertebra whose body is `radius` wide and `height` tall, with its spine pointing back.
Mesh Vertebra(glm::vec3 at, float radius, float height, float tilt = 0.0f) {
    Mesh mesh = Block(at, {radius, height / 2, radius * 0.8f}, {tilt, 0, 0}, 0.5f, 10, 5);
    const glm::vec3 back = at + glm::vec3(0, 0, -radius * 0.9f);
    // Taper is asked for one radius per point of the path, here the two ends of a single segment.
    // A path of n segments elsewhere goes with n + 1 radii, and the two must be changed together.
    mesh.Append(Tube(Line(back, back + glm::vec3(0, -height * 0.5f, -radius * 1.1f)),
                     Taper(height * 0.28f, height * 0.18f, 2), 5, 1));
    for (float side : {-1.0f, 1.0f})
        mesh.Append(Tube(Line(back, back + glm::vec3(side * radius * 1.2f, 0, -radius * 0.2f)),
                         height * 0.2f, 5, 1));
    return mesh;
}

}  // namespace

Organ MuscularSystem() {
    // One piece: a figure in muscle red, the muscles its buttons name raised in their own colours
    // on both sides, the tendons white at the knees, ankles and wrists.
    const Figure& f = kFigure;
    // Made at the origin so that the turn of -20 degrees is about the muscle's own centre, before
    // the move to the shoulder.
    Mesh deltoid = Ellipsoid({}, {0.05f, 0.05f, 0.045f}, 14, 10)
                       .Transform(Place(f.shoulder + glm::vec3(0.01f, 0.0f, 0.0f), {0, 0, -20}));
    // Set 0.02 in front of the arm's axis so that it stands out: halfway down it reaches about
    // 0.049 forward, against about 0.036 for the arm itself. At the same depth as the arm it would
    // be hidden inside it.
    const Mesh biceps = Spindle(f.shoulder + glm::vec3(0.005f, -0.05f, 0.02f),
                                f.elbow + glm::vec3(-0.003f, 0.03f, 0.02f), 0.03f, 0.014f);
    Mesh pectoralis = Block({0.055f, 0.68f, 0.055f}, {0.055f, 0.045f, 0.025f}, {0, 0, -8}, 0.8f);
    Mesh rectus;
    // Three rows 0.052 apart, each 0.044 tall, leave grooves of 0.008 between them. Across, a
    // block runs from x = 0.002 to 0.042, so after mirroring a narrow groove also parts the two
    // columns.
    for (int row = 0; row < 3; ++row)
        rectus.Append(Block({0.022f, 0.585f - 0.052f * static_cast<float>(row), 0.064f},
                            {0.02f, 0.022f, 0.012f}, {}, 0.7f, 10, 6));
    // Raised from the thigh as the biceps is from the arm: about 0.069 forward of the thigh's
    // axis, where the thigh itself reaches about 0.049.
    const Mesh quadriceps = Spindle(f.hip + glm::vec3(0, -0.03f, 0.03f),
                                    f.knee + glm::vec3(0, 0.04f, 0.03f), 0.04f, 0.015f);
    // The knee and wrist tendons run down the front, the ankle's down the back, hence its negative
    // z.
    Mesh tendons =
        Tube(Line(f.knee + glm::vec3(0, 0.03f, 0.035f), f.knee + glm::vec3(0, -0.03f, 0.03f)),
             0.012f, 8);
    tendons.Append(
        Tube(Line(f.ankle + glm::vec3(0, 0.06f, -0.025f), f.ankle + glm::vec3(0, 0.0f, -0.03f)),
             0.01f, 8));
    tendons.Append(
        Tube(Line(f.wrist + glm::vec3(0, 0.04f, 0.015f), f.wrist + glm::vec3(0, -0.005f, 0.02f)),
             0.009f, 8));
    return {"MuscularSystem",
            {{"Body",
              {
                  {Figurine(1.0f), {0xE8847A, 0.55f}},
                  {Skin(1.0f), {0xF6CBA8, 0.6f}},
                  {BothSides(biceps), {0xFFD54F, 0.4f}},
                  {BothSides(deltoid), {0xFFA94D, 0.4f}},
                  {BothSides(pectoralis), {0x64B5F6, 0.4f}},
                  {BothSides(rectus), {0x7FCF85, 0.4f}},
                  {BothSides(quadriceps), {0xB57BDB, 0.4f}},
                  {BothSides(tendons), {0xFAFAFA, 0.35f}},
              }}}};
}

Organ NervousSystem() {
    // One piece: the brain, the spinal cord down the back and the nerves its buttons name, in
    // their own colours, branching out along the arms, the ribs and the legs.
    const Figure& f = kFigure;
    const Mesh brain = Ellipsoid(f.head + glm::vec3(0, 0.01f, 0), {0.08f, 0.07f, 0.095f}, 22, 14);
    // Seven radii for six segments. The cord runs behind the middle, at z about -0.03, and ends at
    // y = 0.41, just below the height where the leg nerves start.
    const Mesh cord = Tube(Line(f.head + glm::vec3(0, -0.04f, -0.03f), {0, 0.41f, -0.035f}, 6),
                           Taper(0.022f, 0.013f, 7), 10);
    // Both arm nerves leave from this one point, then part: the median passes in front of the
    // elbow, the radial behind it, so that both can be seen as separate lines.
    const glm::vec3 armRoot(0.03f, 0.74f, -0.025f);
    Mesh median = Tube(Bezier(armRoot, f.shoulder + glm::vec3(-0.02f, -0.02f, 0.03f),
                              f.elbow + glm::vec3(-0.015f, 0.0f, 0.03f),
                              f.wrist + glm::vec3(-0.01f, 0, 0.03f), 14),
                       0.009f, 6);
    Mesh radial = Tube(Bezier(armRoot, f.shoulder + glm::vec3(0.02f, 0.01f, -0.02f),
                              f.elbow + glm::vec3(0.02f, 0.0f, -0.02f),
                              f.wrist + glm::vec3(0.012f, 0, -0.01f), 14),
                       0.009f, 6);
    // Fingers 0 and 1 belong to the median nerve, 2 and 3 to the radial. The tips step outward in
    // x and backward in z, from z offset 0.03 down to -0.006.
    for (int finger = 0; finger < 4; ++finger) {
        const glm::vec3 tip =
            f.wrist + glm::vec3(0.008f * static_cast<float>(finger) - 0.01f, -0.09f,
                                0.03f - 0.012f * static_cast<float>(finger));
        (finger < 2 ? median : radial).Append(Tube(Line(f.wrist, tip, 2), 0.005f, 5));
    }
    Mesh intercostal;
    // Six ribs, from y = 0.71 down to 0.485. Only the left half is drawn here; mirroring closes
    // the ring, apart from an opening at the front where the arc stops at 0.8 of a half turn.
    for (int rib = 0; rib < 6; ++rib) {
        const float y = 0.71f - 0.045f * static_cast<float>(rib);
        // Round the chest from the spine to the front, along a rib.
        std::vector<glm::vec3> path =
            Arc({0, y, 0}, {0, 0, -1}, {1, 0, 0}, 1.0f, 0.15f, 0.8f * kPi, 12);
        // Flattens the unit circle into an ellipse close to the chest's outline, 0.118 to the side
        // and 0.072 to front and back. This works because the arc is centred on x = z = 0; y holds
        // the rib's height and must be multiplied by 1.
        for (glm::vec3& point : path) point *= glm::vec3(0.118f, 1.0f, 0.072f);
        intercostal.Append(Tube(path, 0.006f, 5));
    }
    const glm::vec3 legRoot(0.02f, 0.42f, -0.035f);
    Mesh sciatic =
        Tube(Bezier(legRoot, f.hip + glm::vec3(0, -0.02f, -0.04f),
                    f.knee + glm::vec3(0, 0.1f, -0.04f), f.knee + glm::vec3(0, 0, -0.03f), 12),
             Taper(0.014f, 0.01f, 13), 6);
    // Starts at the very point behind the knee where the sciatic nerve ends, so the two read as
    // one nerve that changes colour. Moving one of these points means moving the other.
    Mesh tibial = Tube(
        Bezier(f.knee + glm::vec3(0, 0, -0.03f), f.knee + glm::vec3(0.005f, -0.08f, -0.03f),
               f.ankle + glm::vec3(0, 0.06f, -0.02f), f.ankle + glm::vec3(0, -0.02f, 0.02f), 10),
        0.009f, 6);
    // The three branches start where the tibial nerve ends and fan out by -0.015, 0 and 0.015 in
    // x, staying just above the page at y = 0.015.
    for (int toe = 0; toe < 3; ++toe)
        tibial.Append(
            Tube(Line(f.ankle + glm::vec3(0, -0.02f, 0.02f),
                      f.ankle + glm::vec3(0.015f * static_cast<float>(toe - 1), -0.035f, 0.1f), 2),
                 0.005f, 5));
    return {"NervousSystem",
            {{"Body",
              {
                  {brain, {0xF48FB1, 0.45f}},
                  {BothSides(median), {0xFFD54F, 0.4f}},
                  {BothSides(intercostal), {0xFF8A65, 0.4f}},
                  {cord, {0x5EB8F5, 0.4f}},
                  {BothSides(radial), {0x7FCF85, 0.4f}},
                  {BothSides(sciatic), {0x9575CD, 0.4f}},
                  {BothSides(tibial), {0x3FB8A8, 0.4f}},
              }}}};
}

Organ Ribcage() {
    // One piece: twelve pairs of ribs from the spine round to the front, the true ribs joined to
    // the breastbone by cartilage, the false ribs to the cartilage above, the floating ribs free;
    // the spine down to the page.
    Mesh trueRibs, falseRibs, floatingRibs, cartilage, spine;
    // Counted from the top: ribs 0 to 6 are the true ones, 7 to 9 the false, 10 and 11 the
    // floating. The same limits choose the reach, the mesh and the cartilage, so they must agree.
    for (int rib = 0; rib < 12; ++rib) {
        const float k = static_cast<float>(rib);
        const float y = 0.8f - 0.042f * k;
        // The cage widens from about 0.149 at rib 0 to about 0.2 at rib 7, then narrows slightly,
        // because the added 0.3 carries the sine past its peak. The min holds the last two ribs at
        // one width.
        const float width =
            0.1f + 0.1f * std::sin(kPi * std::min(1.0f, (k + 1.5f) / 11.0f) * 0.5f + 0.3f);
        const float depth = 0.12f + 0.004f * k;
        // The share of a half turn that the rib covers: 0 is the back, 1 would be the middle of
        // the front. At 0.5 the floating ribs end at the side.
        const float reach = rib < 7 ? 0.82f : rib < 10 ? 0.74f : 0.5f;
        std::vector<glm::vec3> path;
        for (int i = 0; i <= 10; ++i) {
            const float t = reach * kPi * static_cast<float>(i) / 10.0f;
            // A power above 1 lets the rib leave the spine nearly level and fall more steeply
            // towards the front: at its end a true rib has dropped about 0.076, a floating one
            // about 0.038.
            const float drop = 0.1f * std::pow(t / kPi, 1.4f);
            path.push_back({width * std::sin(t), y - drop, -depth * std::cos(t) + 0.01f});
        }
        const Mesh left = Tube(path, 0.011f, 5, 1);
        (rib < 7 ? trueRibs : rib < 10 ? falseRibs : floatingRibs).Append(BothSides(left));
        const glm::vec3 end = path.back();
        if (rib < 7) {
            // The joints on the breastbone are 0.038 apart and the ribs 0.042, so the lower
            // cartilages climb more: about 0.016 for rib 0 and 0.040 for rib 6. At x = 0.03 they
            // meet the edge of the breastbone, which is 0.03 to each side.
            const glm::vec3 sternumEdge(0.03f, 0.74f - 0.038f * k, 0.135f);
            cartilage.Append(BothSides(Tube(Line(end, sternumEdge, 2), 0.009f, 5, 1)));
        } else if (rib < 10) {
            // Raised by 0.05, a little more than the 0.042 between ribs, to come up to the
            // cartilage above. The meeting point moves outward rib by rib: x = 0.06, 0.09, 0.12.
            const glm::vec3 above(0.06f + 0.03f * (k - 7.0f), end.y + 0.05f, 0.125f);
            cartilage.Append(BothSides(Tube(Bezier(end, end + glm::vec3(-0.02f, 0.02f, 0.01f),
                                                   above + glm::vec3(0.02f, -0.01f, 0), above, 4),
                                            0.008f, 5, 1)));
        }
        // One vertebra per rib, 0.03 tall at a spacing of 0.042, which leaves a gap for the disc.
        spine.Append(Vertebra({0, y - 0.01f, -0.14f}, 0.03f, 0.03f));
    }
    // Carries on just below the last rib's vertebra: that one's body ends at y = 0.313 and the
    // first of these begins at 0.305.
    for (int lumbar = 0; lumbar < 4; ++lumbar)
        spine.Append(
            Vertebra({0, 0.28f - 0.068f * static_cast<float>(lumbar), -0.13f}, 0.045f, 0.05f));
    Mesh sternum = Block({0, 0.635f, 0.14f}, {0.03f, 0.13f, 0.012f}, {-6, 0, 0}, 0.6f, 12, 10);
    sternum.Append(Block({0, 0.79f, 0.133f}, {0.045f, 0.03f, 0.013f}, {-6, 0, 0}, 0.6f, 12, 6));
    return {"Ribcage",
            {{"Truebone",
              {
                  {std::move(trueRibs), {0xFFC46B, 0.5f}},
                  {std::move(sternum), {0xF08A8A, 0.5f}},
                  {std::move(cartilage), {0x9ED9A2, 0.45f}},
                  {std::move(falseRibs), {0x6FD3E6, 0.5f}},
                  {std::move(floatingRibs), {0xC48BE0, 0.5f}},
                  {std::move(spine), {0xE6DCCB, 0.7f}},
              }}}};
}

Organ Skeleton() {
    // Twenty-two bones or groups of bones, each in its own colour; a bone of the left side and
    // its twin on the right in two shades of one colour.
    const Figure& f = kFigure;
    std::vector<Piece> pieces;

    Mesh ribs;
    for (int rib = 0; rib < 8; ++rib) {
        const float k = static_cast<float>(rib);
        const float y = 0.73f - 0.03f * k;
        // Grows over the first six ribs, from about 0.079 to 0.105, and then stays there; without
        // the min the last two would narrow again.
        const float width = 0.07f + 0.035f * std::sin(std::min(1.0f, (k + 1) / 6.0f) * kPi * 0.5f);
        std::vector<glm::vec3> path;
        for (int i = 0; i <= 7; ++i) {
            const float t = 0.85f * kPi * static_cast<float>(i) / 7.0f;
            path.push_back(
                {width * std::sin(t), y - 0.05f * t / kPi, -0.055f * std::cos(t) + 0.005f});
        }
        ribs.Append(BothSides(Tube(path, 0.0065f, 4, 1)));
    }
    pieces.push_back(Single("Ribcage", std::move(ribs), {0xFFB74D, 0.5f}));
    pieces.push_back(Single(
        "Sternum", Block({0, 0.665f, 0.062f}, {0.018f, 0.075f, 0.008f}, {-8, 0, 0}, 0.6f, 10, 8),
        {0xEF6F6F, 0.5f}));

    Mesh skull = Ellipsoid(f.head + glm::vec3(0, 0.025f, -0.005f), {0.068f, 0.07f, 0.08f}, 14, 10);
    skull.Append(
        Block(f.head + glm::vec3(0, -0.035f, 0.03f), {0.045f, 0.03f, 0.045f}, {}, 0.8f, 10, 6));
    Mesh eyes =
        Ellipsoid(f.head + glm::vec3(0.028f, 0.01f, 0.067f), {0.019f, 0.016f, 0.012f}, 10, 6);
    eyes.Append(
        Ellipsoid(f.head + glm::vec3(-0.028f, 0.01f, 0.067f), {0.019f, 0.016f, 0.012f}, 10, 6));
    // Two parts in one piece: the eyes get their own dark colour but belong to the skull.
    pieces.push_back({"Skull", {{std::move(skull), {0xFFF1B8, 0.5f}}, {eyes, {0x3D3552, 0.7f}}}});

    // Adds the left piece first, then its mirror image, under one name with "Left" or "Right"
    // before it. The mesh must be the left one, and complete, since later additions to it would
    // not reach the pieces.
    const auto pair = [&](const std::string& name, const Mesh& left, std::uint32_t leftColor,
                          std::uint32_t rightColor) {
        pieces.push_back(Single("Left" + name, left, {leftColor, 0.5f}));
        pieces.push_back(Single("Right" + name, Mirrored(left), {rightColor, 0.5f}));
    };
    const glm::vec3 top = f.shoulder + glm::vec3(-0.025f, 0.0f, 0.0f);
    pair("Humerus", Bone(top, f.elbow, 0.012f, 0.019f), 0x4FB8F5, 0x4DD6E6);
    // The pieces named "Elbow" are the two long bones of the forearm, side by side.
    Mesh forearm = Tube(Line(f.elbow + glm::vec3(-0.008f, -0.01f, 0.008f),
                             f.wrist + glm::vec3(-0.008f, 0.01f, 0.01f), 2),
                        0.0085f, 6);
    forearm.Append(Tube(Line(f.elbow + glm::vec3(0.008f, -0.01f, -0.008f),
                             f.wrist + glm::vec3(0.01f, 0.01f, -0.004f), 2),
                        0.0085f, 6));
    pair("Elbow", forearm, 0x7CCB7F, 0xB3DB74);

    // Takes the left-side mesh too and mirrors it here; a mesh already on the right would land on
    // the left.
    const auto onRightSide = [&](const std::string& name, const Mesh& left,
                                 std::uint32_t rightColor) {
        pieces.push_back(Single("Right" + name, Mirrored(left), {rightColor, 0.5f}));
    };
    const auto onLeftSide = [&](const std::string& name, const Mesh& left,
                                std::uint32_t leftColor) {
        pieces.push_back(Single("Left" + name, left, {leftColor, 0.5f}));
    };
    // The ball of the hip lies inward of the shaft's top. The short tube added below joins the two
    // as the neck of the femur.
    const glm::vec3 hipBall = f.hip + glm::vec3(-0.02f, 0.01f, 0.0f);
    Mesh femur = Bone(hipBall + glm::vec3(0.025f, -0.01f, 0), f.knee + glm::vec3(0, 0.01f, 0),
                      0.014f, 0.021f);
    femur.Append(Tube(Line(hipBall, hipBall + glm::vec3(0.025f, -0.01f, 0)), 0.011f, 6));
    onRightSide("FemurBone", femur, 0xF7A1C4);
    onLeftSide("FemurBone", femur, 0xF06292);
    // The knobs of the two bones overlap at the knee: the femur's reaches down to y = 0.224, the
    // tibia's up to 0.238.
    const Mesh tibia = Bone(f.knee + glm::vec3(0, -0.015f, 0.003f),
                            f.ankle + glm::vec3(0, 0.015f, 0), 0.012f, 0.018f);
    onRightSide("Tibia", tibia, 0x8AD4CA);
    onLeftSide("Tibia", tibia, 0x3DAE9F);

    // SP: the spine down the back, the pelvis and the collarbones.
    Mesh spine;
    for (int k = 0; k < 11; ++k) {
        const float y = 0.8f - 0.032f * static_cast<float>(k);
        spine.Append(Block({0, y, -0.055f},
                           {0.015f + 0.0008f * static_cast<float>(k), 0.012f, 0.013f}, {}, 0.6f, 8,
                           4));
    }
    spine.Append(Block({0, 0.455f, -0.03f}, {0.035f, 0.035f, 0.02f}, {-15, 0, 0}, 0.7f, 10, 8));
    // Made for each side in place, since BothSides would double the vertebrae already in this
    // mesh. A reflection in x reverses turns about y and z, so both angles carry the sign of the
    // side.
    for (float side : {-1.0f, 1.0f}) {
        spine.Append(Block({side * 0.06f, 0.475f, -0.01f}, {0.045f, 0.04f, 0.012f},
                           {0, side * 30.0f, side * 18.0f}, 0.7f, 10, 6));
        spine.Append(Tube(Bezier({side * 0.01f, 0.75f, 0.055f}, {side * 0.05f, 0.76f, 0.06f},
                                 {side * 0.09f, 0.765f, 0.02f}, {side * 0.125f, 0.755f, 0.0f}, 5),
                          0.0065f, 6));
    }
    pieces.push_back(Single("SP", std::move(spine), {0x9FB3C8, 0.55f}));

    pair("Scapula",
         Block({0.07f, 0.69f, -0.05f}, {0.04f, 0.05f, 0.008f}, {0, -25, 10}, 0.8f, 12, 8), 0x9575CD,
         0x7F8CD6);
    // The hand hanging by the thigh, its thumb to the front: the wrist's little bones, the
    // palm's five long ones, then the finger bones, three in each finger and two in the thumb.
    const Mesh wristBones =
        Block(f.wrist + glm::vec3(0.002f, -0.014f, 0), {0.014f, 0.011f, 0.014f}, {}, 0.7f, 8, 5);
    pair("Hand", wristBones, 0xFFD54F, 0xFFEE80);
    Mesh palm, fingers;
    // Adds one long bone to the palm and a chain of bones to the fingers, with gaps of 0.003. The
    // direction must have length 1, or bones and gaps stretch. For finger 1 the lengths are
    // 0.0165, 0.011 and 0.0088, so its tip lies 0.0453 from the knuckle.
    const auto digit = [&](glm::vec3 knuckle, glm::vec3 base, glm::vec3 direction,
                           std::initializer_list<float> lengths, float radius) {
        palm.Append(Tube(Line(base, knuckle), radius * 1.1f, 3, 1));
        glm::vec3 at = knuckle + 0.003f * direction;
        for (const float length : lengths) {
            fingers.Append(Tube(Line(at, at + length * direction), radius, 3, 1));
            at += (length + 0.003f) * direction;
        }
    };
    for (int finger = 0; finger < 4; ++finger) {
        // Finger 0 is the front one at z = 0.012, finger 3 the back one at -0.012. The same z goes
        // into the direction, so the fingers spread slightly.
        const float z = 0.012f - 0.008f * static_cast<float>(finger);
        const float longer = finger == 1 ? 1.1f : finger == 3 ? 0.85f : 1.0f;
        digit(f.wrist + glm::vec3(0.005f, -0.05f, z * 1.15f),
              f.wrist + glm::vec3(0.002f, -0.024f, z), glm::normalize(glm::vec3(0.06f, -1, z)),
              {0.015f * longer, 0.01f * longer, 0.008f * longer}, 0.004f);
    }
    digit(f.wrist + glm::vec3(-0.008f, -0.038f, 0.026f),
          f.wrist + glm::vec3(-0.004f, -0.02f, 0.016f),
          glm::normalize(glm::vec3(-0.15f, -1, 0.45f)), {0.012f, 0.009f}, 0.0045f);
    // Both meshes are filled by the five calls of digit above, so they can be handed over only
    // now.
    pair("HandFingers", palm, 0xFF7F5C, 0xFFAF96);
    pair("Phalanges", fingers, 0xFFA000, 0xFFC94A);

    // Leg parts: the kneecap, the thin bone beside the shin, the foot and its five toes.
    Mesh legParts = Ellipsoid(f.knee + glm::vec3(0, 0.0f, 0.022f), {0.016f, 0.019f, 0.01f}, 10, 8);
    legParts.Append(Tube(Line(f.knee + glm::vec3(0.018f, -0.02f, -0.008f),
                              f.ankle + glm::vec3(0.016f, 0.01f, -0.006f), 2),
                         0.006f, 5));
    legParts.Append(
        Block(f.ankle + glm::vec3(0, -0.022f, 0.0f), {0.02f, 0.016f, 0.026f}, {}, 0.7f, 10, 6));
    // The toes start 0.005 apart and spread to 0.012. Their y and z are heights and depths on the
    // page, not offsets from the ankle, so only x follows if the ankle moves.
    for (int toe = 0; toe < 5; ++toe) {
        const float x = f.ankle.x - 0.024f + 0.012f * static_cast<float>(toe);
        legParts.Append(Tube({{f.ankle.x - 0.01f + 0.005f * static_cast<float>(toe), 0.02f, 0.02f},
                              {x, 0.012f, 0.07f},
                              {x, 0.009f, 0.1f}},
                             0.0055f, 4, 1));
    }
    onRightSide("LegParts", legParts, 0xD9A5E8);
    onLeftSide("LegParts", legParts, 0xB061CF);

    // The other builders return their pieces as listed; this one passes them through
    // InControllerOrder.
    return InControllerOrder("Skeleton", {"Skeleton", std::move(pieces)});
}

Organ SpinalCord() {
    // The backbone in its five regions, with its S curve: seven neck vertebrae, twelve of the
    // chest, five of the lower back, the sacrum and the little coccyx at the bottom.
    const auto curve = [](float y) { return 0.045f * std::sin((y - 0.1f) * 7.0f); };
    // Wider than life, so that each vertebra reads on the page.
    Mesh cervical, thoracic, lumbar;
    // One running height through the three loops, so their order from the bottom up matters: the
    // lumbar vertebrae start at 0.27, the thoracic at 0.58 and the cervical at 1.012.
    float y = 0.27f;
    for (int k = 0; k < 5; ++k, y += 0.062f)
        lumbar.Append(Vertebra({0, y, curve(y)}, 0.085f, 0.048f));
    for (int k = 0; k < 12; ++k, y += 0.036f)
        thoracic.Append(Vertebra({0, y, curve(y)}, 0.065f, 0.03f));
    for (int k = 0; k < 7; ++k, y += 0.026f)
        cervical.Append(Vertebra({0, y, curve(y)}, 0.05f, 0.021f));

    Mesh sacrum = Ellipsoid({}, {0.1f, 0.08f, 0.04f}, 16, 10, 0.7f);
    // Must come before the placing, while the centre is still at y = 0: p.y / 0.08 then runs from
    // -1 to 1 and the width factor from 0.55 at the bottom through 0.775 to 1 at the top.
    sacrum.Deform([](glm::vec3 p) {
        p.x *= 0.55f + 0.45f * (p.y / 0.08f + 1.0f) / 2.0f;  // a wedge, narrow at the bottom
        return p;
    });
    sacrum.Transform(Place({0, 0.175f, curve(0.175f) - 0.01f}, {-20, 0, 0}));
    Mesh coccyx;
    // Each bone is smaller and further forward than the one above, with s going 1, 0.82, 0.64,
    // 0.46. The last ends at y = 0.019 - 0.011 = 0.008, just clear of the page.
    for (int k = 0; k < 4; ++k) {
        const float s = 1.0f - 0.18f * static_cast<float>(k);
        coccyx.Append(Ellipsoid(
            {0, 0.085f - 0.022f * static_cast<float>(k), 0.005f + 0.012f * static_cast<float>(k)},
            {0.032f * s, 0.011f, 0.02f * s}, 10, 6));
    }
    // Each region is a piece of its own, unlike the muscles, nerves and ribcage, which are single
    // pieces with many parts.
    return {"SpinalCord",
            {
                Single("Cervical", std::move(cervical), {0x4FC3F7, 0.45f}),
                Single("Thoracic", std::move(thoracic), {0x7FCF85, 0.45f}),
                Single("Lumbar", std::move(lumbar), {0xFFB74D, 0.45f}),
                Single("Coccyx", std::move(coccyx), {0xF06292, 0.45f}),
                Single("Sacral", std::move(sacrum), {0xBA68C8, 0.45f}),
            }};
}

}  // namespace arbook::models
