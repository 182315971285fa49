#pragma once
// What kind of character a UTF-16 unit is, as the input filters ask it: a digit, a letter, a mark
// that joins the letter before it, or something else. The desktop asks ICU; the browser build,
// which carries no ICU, looks it up in a table the build generates from the host's ICU, so that
// both answer alike for every unit.

#include <cstdint>
#include <span>

namespace arbook {

enum class UnitCategory : std::uint8_t {
    Other,
    DecimalDigit,  // Nd
    Letter,        // Lu Ll Lt Lm Lo
    Mark,          // Mn Mc: vowel signs, virama, nukta, anusvara
};

// Surrogate halves are category Cs: neither digit nor letter.
UnitCategory CategoryOf(char16_t unit);

// One run of the generated table: every unit from `first` up to the next run's first has the
// category.
struct UnitRun {
    char16_t first;
    UnitCategory category;
};

// The category of the unit in runs sorted by `first`, the first of which starts at 0.
inline UnitCategory LookUp(std::span<const UnitRun> runs, char16_t unit) {
    std::size_t low = 0, high = runs.size();
    while (high - low > 1) {
        const std::size_t middle = (low + high) / 2;
        if (runs[middle].first <= unit)
            low = middle;
        else
            high = middle;
    }
    return runs.empty() ? UnitCategory::Other : runs[low].category;
}

}  // namespace arbook
