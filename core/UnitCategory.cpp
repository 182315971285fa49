/*
 * Sorts UTF-16 units into categories, through a generated table when ARBOOK_UNIT_CATEGORY_TABLE
 * names one to include and through ICU otherwise.
 */
#include "core/UnitCategory.h"

#ifdef ARBOOK_UNIT_CATEGORY_TABLE
#include ARBOOK_UNIT_CATEGORY_TABLE
#else
#include <unicode/uchar.h>
#endif

namespace arbook {

#ifdef ARBOOK_UNIT_CATEGORY_TABLE
UnitCategory CategoryOf(char16_t unit) {
    return LookUp(kUnitRuns, unit);
}
#else
UnitCategory CategoryOf(char16_t unit) {
    switch (u_charType(unit)) {
        case U_DECIMAL_DIGIT_NUMBER:
            return UnitCategory::DecimalDigit;
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
            return UnitCategory::Letter;
        case U_NON_SPACING_MARK:
        case U_COMBINING_SPACING_MARK:
            return UnitCategory::Mark;
        // Enclosing marks land here too, as only non-spacing and combining spacing marks count as
        // Mark.
        default:
            return UnitCategory::Other;
    }
}
#endif

}  // namespace arbook
