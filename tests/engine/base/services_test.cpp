// Key input and the shared random generator.

#include <gtest/gtest.h>

#include "engine/base/Rng.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

// Checks two small services: key presses, which PressKey holds back until the next frame and which
// last for that frame alone, and random draws, which depend only on the seed.
TEST(KeyInput, AKeyIsDownOnlyInTheFrameAfterItsPress) {
    test::TestBundle bundle;
    bundle.Scene("Main", nlohmann::json::array());
    test::TestApp app(bundle.Path());
    const KeyInput& input = app.engine->Input();
    app.engine->PressKey(Key::Space);
    EXPECT_FALSE(input.KeyDown(Key::Space));
    app.Frames();
    EXPECT_TRUE(input.KeyDown(Key::Space));
    EXPECT_FALSE(input.KeyDown(Key::Escape));
    app.Frames();
    EXPECT_FALSE(input.KeyDown(Key::Space));
}

TEST(Rng, ASeedReproducesEveryDrawAndDrawsStayInRange) {
    Rng first(42);
    Rng second(42);
    std::vector<int> seen(7, 0);
    for (int i = 0; i < 7000; ++i) {
        const int draw = first.Range(7);
        ASSERT_EQ(draw, second.Range(7));
        ASSERT_GE(draw, 0);
        ASSERT_LT(draw, 7);
        ++seen[static_cast<std::size_t>(draw)];
    }
    // 7000 draws over 7 values average 1000 each. The seed is fixed, so this cannot fail by
    // chance.
    for (const int count : seen) EXPECT_GT(count, 800) << "every value comes up about as often";
    // A range of zero or less has no value to draw and gives 0.
    EXPECT_EQ(first.Range(0), 0);
    EXPECT_EQ(first.Range(-3), 0);
    EXPECT_EQ(first.Range(1), 0);
}

}  // namespace
}  // namespace arbook
