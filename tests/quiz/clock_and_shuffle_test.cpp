// The game clock's text, and the shuffle of answer options.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Rng.h"
#include "quiz/QuizManager.h"
#include "quiz/ShuffleList.h"

namespace arbook {
namespace {

// Checks the clock text against a table of times, then the shuffle in two ways. A random source
// with scripted draws fixes the exact output and the range asked for at each step. The real
// generator serves where only the content or the spread of the results counts. Each test builds
// its own random source, so they share no state.
TEST(ClockText, RoundsToTheMillisecondThenDropsTheFraction) {
    struct Case {
        double seconds;
        const char* shown;
    };
    // 59.9995 s is 59999.5 ms, which rounds to 60000 and shows 01:00, while 59.9994 s gives 59999
    // ms and stays at 00:59. The sign is dropped, so -1.5 shows 00:01.
    constexpr Case cases[] = {
        {75.9, "01:15"},      {5, "00:05"},
        {0.4, "00:00"},       {-0.02, "00:00"},
        {3725, "02:05"},      {59.9995, "01:00"},
        {59.9994, "00:59"},   {-1.5, "00:01"},
        {0, "00:00"},         {3599.9996, "00:00"},
        {3599.9994, "59:59"}, {-59.9995, "01:00"},  // halves round away from zero on both sides
        {90061, "01:01"},  // a day, an hour, a minute and a second: days and hours hidden
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds));
        EXPECT_EQ(ToUtf8(ClockText(c.seconds)), c.shown);
    }
}

// Hands out scripted draws and records the range of each.
class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::vector<int> draws) : draws_(std::move(draws)) {}
    int Range(int n) override {
        // The range is recorded first, so the number of ranges less one is the index of this draw.
        // One draw more than scripted makes at() throw.
        ranges.push_back(n);
        return draws_.at(ranges.size() - 1);
    }
    std::vector<int> ranges;

  private:
    std::vector<int> draws_;
};

TEST(ShuffleListItems, TakesEachDrawnElementOutOfTheRemainingOnes) {
    const std::vector<std::string> input{"a", "b", "c", "d"};
    // From a b c d, draw 2 takes c and leaves a b d; 0 takes a, 1 takes d out of b d, and 0 takes
    // b. Filling each gap with the last element would give c a b d instead, so this also pins that
    // the rest keep their order.
    ScriptedRandom random({2, 0, 1, 0});
    const auto output = ShuffleList::ShuffleListItems(input, random);
    EXPECT_EQ(output, (std::vector<std::string>{"c", "a", "d", "b"}));
    EXPECT_EQ(random.ranges, (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(input, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(ShuffleListItems, EdgeCases) {
    {
        SCOPED_TRACE("an empty list draws nothing");
        ScriptedRandom random({});
        EXPECT_TRUE(ShuffleList::ShuffleListItems(std::vector<int>{}, random).empty());
        EXPECT_TRUE(random.ranges.empty());
    }
    {
        SCOPED_TRACE("one element");
        ScriptedRandom random({0});
        EXPECT_EQ(ShuffleList::ShuffleListItems(std::vector<int>{5}, random), std::vector<int>{5});
    }
    {
        SCOPED_TRACE("duplicates are kept, and the output is a list of its own");
        Rng random(3);
        std::vector<Text> input{u"Heart", u"Heart", u"Lungs"};
        auto output = ShuffleList::ShuffleListItems(input, random);
        std::sort(output.begin(), output.end());
        EXPECT_EQ(output, (std::vector<Text>{u"Heart", u"Heart", u"Lungs"}));
        output[0] = u"changed";
        EXPECT_EQ(input, (std::vector<Text>{u"Heart", u"Heart", u"Lungs"}));
    }
}

TEST(ShuffleListItems, EveryOrderOfThreeComesUp) {
    Rng random(11);
    const std::vector<int> input{1, 2, 3};
    std::map<std::vector<int>, int> seen;
    // Chance spreads each count around 1000 with a standard deviation of about 29, so the
    // tolerance of 150 is more than five of them.
    constexpr int draws = 6000;
    for (int i = 0; i < draws; ++i) ++seen[ShuffleList::ShuffleListItems(input, random)];
    ASSERT_EQ(seen.size(), 6u);
    // Each order near a sixth: far outside chance if one draw were biased.
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, draws / 6, 150);
}

}  // namespace
}  // namespace arbook
