// The stomach: one piece, on in every row but Stop; the buttons only switch the narration.
#include "anatomy/catalogue/Organs.h"

namespace arbook::organs {
namespace {

// Written in lower case, unlike the configuration's own name, Stomach, given at the end of the
// file. The two are separate strings, and changing one does not change the other.
constexpr std::string_view kPieces[] = {"stomach"};
// These fields name parts of the stomach that have no piece of their own, so there are seven
// buttons for one piece. BodyButton is the second of them and not a button for the whole model.
constexpr std::string_view kButtonFields[] = {"FundusButton",    "BodyButton",    "AntrumButton",
                                              "DuodenumButton",  "PylorusButton", "CardiaButton",
                                              "EusophagusButton"};
constexpr std::string_view kNarrations[] = {"FundusAudio",     "BodyAudio",    "AntrumAudio",
                                            "DuodenumAudio",   "PylorusAudio", "CardiaAudio",
                                            "EusophagusAudio", "MainAudio"};

// clang-format off
constexpr OrganButton kButtons[] = {
    // #  button             narration
    {1, "FundusButton",     "FundusAudio"},
    {2, "BodyButton",       "BodyAudio"},
    {3, "AntrumButton",     "AntrumAudio"},
    {4, "DuodenumButton",   "DuodenumAudio"},
    {5, "PylorusButton",    "PylorusAudio"},
    {6, "CardiaButton",     "CardiaAudio"},
    {7, "EusophagusButton", "EusophagusAudio"},
};

// Seven Press and Release pairs stand between Start and Stop. Only the last column varies among
// them: Press 4 names DuodenumAudio, Release 4 MainAudio. Stop is the one row with an off and no
// sound name.
constexpr OrganRow kRows[] = {
    // event       stomachplays
    {"Start",     "on",  "MainAudio"},
    {"Press 1",   "on",  "FundusAudio"},
    {"Release 1", "on",  "MainAudio"},
    {"Press 2",   "on",  "BodyAudio"},
    {"Release 2", "on",  "MainAudio"},
    {"Press 3",   "on",  "AntrumAudio"},
    {"Release 3", "on",  "MainAudio"},
    {"Press 4",   "on",  "DuodenumAudio"},
    {"Release 4", "on",  "MainAudio"},
    {"Press 5",   "on",  "PylorusAudio"},
    {"Release 5", "on",  "MainAudio"},
    {"Press 6",   "on",  "CardiaAudio"},
    {"Release 6", "on",  "MainAudio"},
    {"Press 7",   "on",  "EusophagusAudio"},
    {"Release 7", "on",  "MainAudio"},
    {"Stop",      "off", ""},
};
// clang-format on

static_assert(std::size(kRows) == 2 + 2 * std::size(kButtons));
// For 7 buttons this asks for 8 narrations, MainAudio included.
static_assert(std::size(kNarrations) == std::size(kButtons) + 1);

}  // namespace

const OrganConfiguration kStomach{"Stomach", kPieces, kButtonFields, kButtons, kNarrations, kRows};

}  // namespace arbook::organs
