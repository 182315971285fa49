#pragma once
// The words for a printed page that the engine and the page tracker share: how well the camera
// sees a page, and where a button is printed on it. Plain values in a header of their own, so
// that tracking/ speaks them without linking anything of ours.

#include <array>
#include <string_view>

namespace arbook {

enum class TargetStatus {
    NoPose,           // not seen and not predicted
    Limited,          // seen, but too oblique or too small for its pose or buttons to be trusted
    Tracked,          // seen this frame
    ExtendedTracked,  // lost a moment ago; the pose is predicted from its last motion
};

// Whether the page is in view: tracked, or followed on for a moment while briefly lost.
constexpr bool Found(TargetStatus status) {
    return status == TargetStatus::Tracked || status == TargetStatus::ExtendedTracked;
}

// Each status as scripts and transcripts write it.
struct NamedTargetStatus {
    std::string_view name;
    TargetStatus status;
};
// clang-format off
inline constexpr std::array<NamedTargetStatus, 4> kTargetStatusNames{{
    {"no_pose",          TargetStatus::NoPose},
    {"limited",          TargetStatus::Limited},
    {"tracked",          TargetStatus::Tracked},
    {"extended_tracked", TargetStatus::ExtendedTracked},
}};
// clang-format on

constexpr std::string_view TargetStatusName(TargetStatus status) {
    for (const auto& known : kTargetStatusNames)
        if (known.status == status) return known.name;
    return "no_pose";
}

// The status of that name; false for a name that is none.
constexpr bool TargetStatusNamed(std::string_view name, TargetStatus& status) {
    for (const auto& known : kTargetStatusNames) {
        if (known.name != name) continue;
        status = known.status;
        return true;
    }
    return false;
}

// Where a button is printed: a rectangle on the page, in page widths (fractions of the page's
// width, x right and y down from its top-left corner), whatever the size of the page's picture.
struct ButtonArea {
    float x = 0, y = 0, width = 0, height = 0;
    // The square scene data gives: its top-left corner and its side.
    static constexpr ButtonArea Square(float x, float y, float side) { return {x, y, side, side}; }
    friend bool operator==(const ButtonArea&, const ButtonArea&) = default;
};

}  // namespace arbook
