// The readers' result: a value, error lines, or both, and a move-only value that comes out whole.

#include "core/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace arbook {
namespace {

using Lines = std::vector<std::string>;

// Builds each kind of result: unreadable gives a Failure with the lines and no value, readable
// gives 7 with the lines added beside it.
Result<int> Number(bool readable, Lines alsoWrong) {
    if (!readable) return Failure(std::move(alsoWrong));
    Result<int> read(7);
    for (auto& line : alsoWrong) read.AddError(std::move(line));
    return read;
}

TEST(Result, HoldsAValueItsErrorLinesOrBoth) {
    const struct {
        const char* name;
        bool readable;
        Lines errors;
    } cases[] = {
        {"a value", true, {}},
        {"a value and the problems read past", true, {"a.json: scene 1: unknown key", "b"}},
        {"only the reason", false, {"a.json: cannot be read"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = Number(c.readable, c.errors);
        // Truth follows the value, not the errors: the second case has two error lines and still
        // reads as true.
        EXPECT_EQ(bool(read), c.readable);
        EXPECT_EQ(read ? *read : 0, c.readable ? 7 : 0);
        EXPECT_EQ(read.Errors(), c.errors);
        // Error() is the first line alone, or empty text when there are none.
        EXPECT_EQ(read.Error(), c.errors.empty() ? "" : c.errors.front());
    }
}

TEST(Result, AMoveOnlyValueComesOutWhole) {
    Result<std::unique_ptr<int>> read(std::make_unique<int>(3));
    ASSERT_TRUE(read);
    // A unique_ptr cannot be copied, so the result has to be an rvalue here for its value to be
    // moved out.
    const std::unique_ptr<int> taken = *std::move(read);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 3);
}

// With no value to hold, truth turns on the error lines instead: one AddError makes the result
// false, where a Result<int> with a value stays true.
TEST(Result, NothingToHandBackIsFineUntilAnErrorLineComes) {
    Result<void> checked;
    EXPECT_TRUE(checked);
    checked.AddError("config.json: unknown setting \"colour\"");
    EXPECT_FALSE(checked);
    EXPECT_EQ(checked.Error(), "config.json: unknown setting \"colour\"");
    // A later line must not displace the first one in Error().
    checked.AddError("config.json: unknown setting \"size\"");
    EXPECT_EQ(checked.Error(), "config.json: unknown setting \"colour\"");
    const Result<void> refused = Failure("expected key=value, got \"x\"");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.Errors(), Lines{"expected key=value, got \"x\""});
    EXPECT_EQ(Result<void>().Error(), "");
}

}  // namespace
}  // namespace arbook
