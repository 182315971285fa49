// The window's size as `--size` gives it: WxH with both at least 1, else the line that asks for
// that form, which the option's check prints.

#include <gtest/gtest.h>

#include "app/DesktopRun.h"

namespace arbook {
namespace {

TEST(WindowSize, ReadsWxHAndRefusesEveryOtherForm) {
    const struct {
        const char* text;
        bool read;
        int width;
        int height;
    } cases[] = {
        {"540x960", true, 540, 960}, {"1x1", true, 1, 1},       {"540", false, 0, 0},
        {"540x", false, 0, 0},       {"x960", false, 0, 0},     {"0x960", false, 0, 0},
        {"540x-1", false, 0, 0},     {"+540x960", false, 0, 0}, {" 540x960", false, 0, 0},
        {"540x960px", false, 0, 0},  {"540X960", false, 0, 0},  {"99999999999x960", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<WindowSize> size = ParseWindowSize(c.text);
        ASSERT_EQ(bool(size), c.read);
        if (size) {
            EXPECT_EQ(size->width, c.width);
            EXPECT_EQ(size->height, c.height);
            EXPECT_TRUE(size.Errors().empty());
        } else {
            EXPECT_EQ(size.Errors(), std::vector<std::string>{"expected WxH, such as 540x960"});
        }
    }
}

}  // namespace
}  // namespace arbook
