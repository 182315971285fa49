// The skeleton: Press 2 shows all, Press 5 and 8 the same elbows, Press 9 RightPhalanges alone.
#include "anatomy/catalogue/Organs.h"

namespace arbook::organs {
namespace {

// The order here fixes the columns of kRows: word k of a row's middle text belongs to piece k, 22
// in all. Sides do not follow one pattern: the left humerus, elbow and hand come before the right,
// but the right femur, tibia and leg parts come before the left. Moving or inserting a name shifts
// the meaning of all 20 rows without any compile error.
constexpr std::string_view kPieces[] = {"Ribcage",         "Sternum",
                                        "Skull",           "LeftHumerus",
                                        "RightHumerus",    "LeftElbow",
                                        "RightElbow",      "LeftPhalanges",
                                        "RightPhalanges",  "RightFemurBone",
                                        "LeftFemurBone",   "RightTibia",
                                        "LeftTibia",       "SP",
                                        "LeftScapula",     "RightScapula",
                                        "LeftHand",        "RightHand",
                                        "LeftHandFingers", "RightHandFingers",
                                        "RightLegParts",   "LeftLegParts"};
// Listed in the order of the button numbers in kButtons, which is not the order of the pieces:
// SkullButton is number 1, while Skull is the third piece.
constexpr std::string_view kButtonFields[] = {"SkullButton",   "SpineButton",  "RibsButton",
                                              "HumerusButton", "RadiusButton", "FemurButton",
                                              "TibiaButton",   "UlnaButton",   "PhalangesButton"};
// One sound for each button, in button order, then MainAudio. RadiusAudio and UlnaAudio stay
// separate although their presses show the same pieces, so the sound is all that tells Press 5
// from Press 8.
constexpr std::string_view kNarrations[] = {
    "SkullAudio", "SpineAudio", "RibsAudio", "HumerusAudio",   "RadiusAudio",
    "FemurAudio", "TibiaAudio", "UlnaAudio", "PhalangesAudio", "MainAudio"};

// clang-format off
constexpr OrganButton kButtons[] = {
    // #  button            narration
    {1, "SkullButton",     "SkullAudio"},
    {2, "SpineButton",     "SpineAudio"},
    {3, "RibsButton",      "RibsAudio"},
    {4, "HumerusButton",   "HumerusAudio"},
    {5, "RadiusButton",    "RadiusAudio"},
    {6, "FemurButton",     "FemurAudio"},
    {7, "TibiaButton",     "TibiaAudio"},
    {8, "UlnaButton",      "UlnaAudio"},
    {9, "PhalangesButton", "PhalangesAudio"},
};

// Each press row spells out the full state of the model instead of a change to it, so the pieces
// to hide must be written as off too. Press 6, for example, has on only as words 10 and 11,
// RightFemurBone and LeftFemurBone. Ten pieces, among them LeftPhalanges, SP, the scapulae and the
// hands, are on only in the rows that show everything. A new piece needs one more word in every
// row, Stop included.
constexpr OrganRow kRows[] = {
    // event       Rib Ste Sku LHu RHu LEl REl LPh RPh RFe LFe RTi LTi SP  LSc RSc LHa RHa LHF RHF RLP LLP   plays
    {"Start",     "on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on",  "MainAudio"},
    {"Press 1",   "off off on  off off off off off off off off off off off off off off off off off off off", "SkullAudio"},
    {"Release 1", "on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on",  "MainAudio"},
    {"Press 2",   "on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on",  "SpineAudio"},
    {"Release 2", "on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on",  "MainAudio"},
    {"Press 3",   "on  on  off off off off off off off off off off off off off off off off off off off off", "RibsAudio"},
    {"Release 3", "on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on",  "MainAudio"},
    {"Press 4",   "off off off on  on  off off off off off off off off off off off off off off off off off", "HumerusAudio"},
    {"Release 4", "on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on",  "MainAudio"},
    {"Press 5",   "off off off off off on  on  off off off off off off off off off off off off off off off", "RadiusAudio"},
    {"Release 5", "on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on",  "MainAudio"},
    {"Press 6",   "off off off off off off off off off on  on  off off off off off off off off off off off", "FemurAudio"},
    {"Release 6", "on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on",  "MainAudio"},
    {"Press 7",   "off off off off off off off off off off off on  on  off off off off off off off off off", "TibiaAudio"},
    {"Release 7", "on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on",  "MainAudio"},
    {"Press 8",   "off off off off off on  on  off off off off off off off off off off off off off off off", "UlnaAudio"},
    {"Release 8", "on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on",  "MainAudio"},
    {"Press 9",   "off off off off off off off off on  off off off off off off off off off off off off off", "PhalangesAudio"},
    {"Release 9", "on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on  on",  "MainAudio"},
    {"Stop",      "off off off off off off off off off off off off off off off off off off off off off off", ""},
};
// clang-format on

static_assert(std::size(kRows) == 2 + 2 * std::size(kButtons));
// Nine buttons give 2 + 2 * 9 = 20 rows and 10 narrations. The number of on/off words in a row is
// not compared with the 22 pieces, so that has to be counted by hand.
static_assert(std::size(kNarrations) == std::size(kButtons) + 1);

}  // namespace

// The arguments go in as name, pieces, button fields, buttons, narrations, rows. Pieces, button
// fields and narrations are arrays of the same element type, so swapping two of them may not be
// caught by their types.
const OrganConfiguration kSkeleton{"Skeleton", kPieces,     kButtonFields,
                                   kButtons,   kNarrations, kRows};

}  // namespace arbook::organs
