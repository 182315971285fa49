// The ribcage: one piece, on in every row but Stop; the buttons only switch the narration.
#include "anatomy/catalogue/Organs.h"

namespace arbook::organs {
namespace {

// The piece is spelt Truebone, while the button and sound of number 1 are spelt TrueBone. The
// names differ in case and are not interchangeable.
constexpr std::string_view kPieces[] = {"Truebone"};
constexpr std::string_view kButtonFields[] = {"TrueBoneButton", "SternumButton", "CartilageButton",
                                              "FalseBoneButton", "FloatingBoneButton"};
constexpr std::string_view kNarrations[] = {"TrueBoneAudio",  "SternumAudio",      "CartilageAudio",
                                            "FalseBoneAudio", "FloatingBoneAudio", "MainAudio"};

// clang-format off
constexpr OrganButton kButtons[] = {
    // #  button               narration
    {1, "TrueBoneButton",     "TrueBoneAudio"},
    {2, "SternumButton",      "SternumAudio"},
    {3, "CartilageButton",    "CartilageAudio"},
    {4, "FalseBoneButton",    "FalseBoneAudio"},
    {5, "FloatingBoneButton", "FloatingBoneAudio"},
};

// The middle text never changes between Start and the last Release, so a press differs from its
// release only in the sound: Press 2 names SternumAudio and Release 2 goes back to MainAudio.
constexpr OrganRow kRows[] = {
    // event       Trueboneplays
    {"Start",     "on",  "MainAudio"},
    {"Press 1",   "on",  "TrueBoneAudio"},
    {"Release 1", "on",  "MainAudio"},
    {"Press 2",   "on",  "SternumAudio"},
    {"Release 2", "on",  "MainAudio"},
    {"Press 3",   "on",  "CartilageAudio"},
    {"Release 3", "on",  "MainAudio"},
    {"Press 4",   "on",  "FalseBoneAudio"},
    {"Release 4", "on",  "MainAudio"},
    {"Press 5",   "on",  "FloatingBoneAudio"},
    {"Release 5", "on",  "MainAudio"},
    {"Stop",      "off", ""},
};
// clang-format on

static_assert(std::size(kRows) == 2 + 2 * std::size(kButtons));
// Five buttons make 12 rows and 6 narrations. A new button therefore needs a Press row, a Release
// row and a sound of its own before this compiles again.
static_assert(std::size(kNarrations) == std::size(kButtons) + 1);

}  // namespace

const OrganConfiguration kRibcage{"Ribcage", kPieces, kButtonFields, kButtons, kNarrations, kRows};

}  // namespace arbook::organs
