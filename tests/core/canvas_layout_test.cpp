/*
 * Checks the arithmetic that fits a 1080 by 1920 canvas into a window and places rectangles on it.
 * Tables of cases feed FitCanvas and PlaceInParent, and the last test takes a fit through ToWindow
 * and back through ToCanvas. Canvas y grows upwards, window y downwards.
 */
#include "core/CanvasLayout.h"

#include <gtest/gtest.h>

namespace arbook {
namespace {

struct FitCase {
    const char* what;
    float width, height;
    CanvasFit fit;
};

// The scale is the smaller of width / 1080 and height / 1920, and the space left over is halved
// into bars. At 1920 x 1080 the scale is 0.5625, the canvas takes 607.5 px, and (1920 - 607.5) / 2
// = 656.25 px stay on either side. A window without area must give zeros throughout, not a centred
// offset.
TEST(CanvasLayout, TheCanvasFitsAnyWindowCentredWithBarsOnTheLongSide) {
    constexpr FitCase kCases[] = {
        {"the reference size", 1080, 1920, {1, 0, 0}},
        {"half size", 540, 960, {0.5f, 0, 0}},
        {"a landscape desktop window: bars left and right", 1920, 1080, {0.5625f, 656.25f, 0}},
        {"a tall phone: bars above and below", 1080, 2400, {1, 0, 240}},
        {"a square window", 800, 800, {800.0f / 1920, (800 - 1080 * 800.0f / 1920) / 2, 0}},
        {"a window with no area yet", 0, 600, {0, 0, 0}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const CanvasFit fit = FitCanvas(c.width, c.height);
        EXPECT_FLOAT_EQ(fit.scale, c.fit.scale);
        EXPECT_FLOAT_EQ(fit.left, c.fit.left);
        EXPECT_FLOAT_EQ(fit.top, c.fit.top);
    }
}

struct PlaceCase {
    const char* what;
    RectLayout layout;
    CanvasRect parent;
    CanvasRect placed;
};

// An edge lands at the parent's minimum + anchor * the parent's size + offset: the pinned button's
// left is 0 + 0.5 * 1080 - 150 = 390. Its two x anchors are equal, so its width of 300 comes from
// the offsets alone.
TEST(CanvasLayout, AnchorsTakeFractionsOfTheParentAndOffsetsMoveTheCorners) {
    const CanvasRect canvas;
    const CanvasRect panel{54, 192, 1026, 1728};
    const PlaceCase kCases[] = {
        {"the default fills the parent", {}, panel, panel},
        {"a panel inset by anchors", {{0.05f, 0.1f}, {0.95f, 0.9f}, {}, {}}, canvas, panel},
        {"a title across the top of the panel",
         {{0, 0.8f}, {1, 0.95f}, {}, {}},
         panel,
         {54, 192 + 0.8f * 1536, 1026, 192 + 0.95f * 1536}},
        {"a fixed-size button pinned to a point by offsets",
         {{0.5f, 0}, {0.5f, 0}, {-150, 40}, {150, 160}},
         canvas,
         {390, 40, 690, 160}},
        {"negative offsets shrink a stretched rectangle",
         {{0, 0}, {1, 1}, {20, 20}, {-20, -20}},
         canvas,
         {20, 20, 1060, 1900}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const CanvasRect placed = PlaceInParent(c.layout, c.parent);
        EXPECT_FLOAT_EQ(placed.xMin, c.placed.xMin);
        EXPECT_FLOAT_EQ(placed.yMin, c.placed.yMin);
        EXPECT_FLOAT_EQ(placed.xMax, c.placed.xMax);
        EXPECT_FLOAT_EQ(placed.yMax, c.placed.yMax);
    }
}

TEST(CanvasLayout, WindowPixelsGrowDownwardsAndPointsMapBack) {
    // A 100x100 square 40 px above the canvas's bottom-left corner, in a landscape window.
    const CanvasFit fit = FitCanvas(1920, 1080);
    const WindowRect pixels = ToWindow({0, 40, 100, 140}, fit);
    EXPECT_FLOAT_EQ(pixels.left, 656.25f);
    EXPECT_FLOAT_EQ(pixels.top, (1920 - 140) * 0.5625f);
    EXPECT_FLOAT_EQ(pixels.width, 56.25f);
    EXPECT_FLOAT_EQ(pixels.height, 56.25f);

    // The pixel rectangle's top left is the square's upper edge, so y comes back as 140, not 40.
    const Vec2 back = ToCanvas({pixels.left, pixels.top}, fit);
    EXPECT_FLOAT_EQ(back.x, 0);
    EXPECT_FLOAT_EQ(back.y, 140);
}

}  // namespace
}  // namespace arbook
