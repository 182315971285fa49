// The ear: Release 1 hides Auricle, Press 2 and 3 hide all; Press 4, Release 5 and 6 skip a piece.
#include "anatomy/catalogue/Organs.h"

namespace arbook::organs {
namespace {

// Stapes comes fifth here and Eardrum seventh, while their buttons are declared the other way
// round. Cells follow this order, not that of the buttons.
constexpr std::string_view kPieces[] = {"Auricle", "Cochlea",   "EustachianTube", "TemporalBore",
                                        "Stapes",  "Middleear", "Eardrum",        "SpareParts"};
// The button says TemporalBone where the piece and the narration say TemporalBore. Each is a
// separate key matched by exact text, so a rename must reach every table that uses it.
constexpr std::string_view kButtonFields[] = {"AuricleButton",        "CochleaButton",
                                              "EustachianTubeButton", "TemporalBoneButton",
                                              "EardrumButton",        "StapesButton"};
constexpr std::string_view kNarrations[] = {
    "AuricleAudio", "CochleaAudio", "EustachianTubeAudio", "TemporalBoreAudio", "EardrumAudio",
    "StapesAudio",  "EarAudio"};

// clang-format off
constexpr OrganButton kButtons[] = {
    // #  button                 narration
    {1, "AuricleButton",        "AuricleAudio"},
    {2, "CochleaButton",        "CochleaAudio"},
    {3, "EustachianTubeButton", "EustachianTubeAudio"},
    {4, "TemporalBoneButton",   "TemporalBoreAudio"},
    {5, "EardrumButton",        "EardrumAudio"},
    {6, "StapesButton",         "StapesAudio"},
};

// A "-" keeps whatever the previous event left. Pressing 4 after Start therefore leaves Stapes
// shown next to TemporalBore. Eardrum likewise keeps its state from the press on Release 5 and 6:
// shown after Press 5, hidden after Press 6.
constexpr OrganRow kRows[] = {
    // event       Auric. Coch. Eust. TBore Stapes Middle Eardr. Spare plays
    {"Start",     "on     on    on    on    on     on     on     on",  "EarAudio"},
    {"Press 1",   "on     off   off   off   off    off    off    off", "AuricleAudio"},
    {"Release 1", "off    on    on    on    on     on     on     on",  "EarAudio"},
    {"Press 2",   "off    off   off   off   off    off    off    off", "CochleaAudio"},
    {"Release 2", "on     on    on    on    on     on     on     on",  "EarAudio"},
    {"Press 3",   "off    off   off   off   off    off    off    off", "EustachianTubeAudio"},
    {"Release 3", "on     on    on    on    on     on     on     on",  "EarAudio"},
    {"Press 4",   "off    off   off   on    -      off    off    off", "TemporalBoreAudio"},
    {"Release 4", "on     on    on    on    on     on     on     on",  "EarAudio"},
    {"Press 5",   "off    off   off   off   off    off    on     off", "EardrumAudio"},
    {"Release 5", "on     on    on    on    on     on     -      on",  "EarAudio"},
    {"Press 6",   "off    off   off   off   on     off    off    off", "StapesAudio"},
    {"Release 6", "on     on    on    on    on     on     -      on",  "EarAudio"},
    {"Stop",      "off    off   off   off   off    off    off    off", ""},
};
// clang-format on

static_assert(std::size(kRows) == 2 + 2 * std::size(kButtons));
// Six buttons need seven narrations, the last being EarAudio. The asserts compare counts at
// compile time; names and cells are checked only when Resolve runs.
static_assert(std::size(kNarrations) == std::size(kButtons) + 1);

}  // namespace

// Of this file's tables only this constant is visible outside; the arrays it views stay in the
// unnamed namespace, so every organ can reuse the same array names.
const OrganConfiguration kEar{"Ear", kPieces, kButtonFields, kButtons, kNarrations, kRows};

}  // namespace arbook::organs
