// The browser build has no ICU: its name and number filters look the units up in a table the
// build generates from the host's ICU. The table must answer as ICU does, for every unit.

#include <gtest/gtest.h>

#include "core/UnitCategory.h"

#include ARBOOK_UNIT_CATEGORIES

namespace arbook {
namespace {

TEST(UnitCategory, TheGeneratedTableAnswersAsIcuForEveryUnit) {
    int differing = 0;
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        const auto u = static_cast<char16_t>(unit);
        if (LookUp(kUnitRuns, u) != CategoryOf(u) && ++differing <= 5)
            ADD_FAILURE() << "U+" << std::hex << unit << ": the table and ICU differ";
    }
    EXPECT_EQ(differing, 0);
}

TEST(UnitCategory, WhatTheFiltersTellApart) {
    struct Case {
        char16_t unit;
        UnitCategory category;
    };
    const Case cases[] = {
        {u'7', UnitCategory::DecimalDigit}, {u'\u0967', UnitCategory::DecimalDigit},  // १
        {u'A', UnitCategory::Letter},       {u'\u0915', UnitCategory::Letter},        // क
        {u'\u093E', UnitCategory::Mark},    {u'\u094D', UnitCategory::Mark},          // ा, virama
        {u'\u0902', UnitCategory::Mark},    {u' ', UnitCategory::Other},              // anusvara
        {u'-', UnitCategory::Other},        {u'\xD83D', UnitCategory::Other},         // a surrogate
        {u'\u00B2', UnitCategory::Other},  // superscript two: a number, but no decimal digit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LookUp(kUnitRuns, c.unit), c.category) << "U+" << std::hex << +c.unit;
        EXPECT_EQ(CategoryOf(c.unit), c.category) << "U+" << std::hex << +c.unit;
    }
}

}  // namespace
}  // namespace arbook
