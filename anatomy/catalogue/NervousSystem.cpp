// The nervous system: one piece, on in every row but Stop; buttons only switch the narration.
#include "anatomy/catalogue/Organs.h"

namespace arbook::organs {
namespace {

// With a single piece, each row below carries just one on/off word. A second piece added here
// would need a second word in all 16 rows, and the assertions do not count those words.
constexpr std::string_view kPieces[] = {"Body"};
constexpr std::string_view kButtonFields[] = {
    "BrainButton",       "MedianNerveButton",   "InterCostalNerveButton", "SpinalCordButton",
    "RadialNerveButton", "SciaticaNerveButton", "TibialNerveButton"};
// Button order, with MainAudio last. A sound's name cannot be worked out from its button's:
// SciaticaNerveButton goes with StiaticaNerveAudio, so a spelling must match exactly here, in
// kButtons and in kRows.
constexpr std::string_view kNarrations[] = {
    "BrainAudio",       "MedianNerveAudio",   "IntercoastalNerveAudio", "SpinalCordAudio",
    "RadialNerveAudio", "StiaticaNerveAudio", "TibialNerveAudio",       "MainAudio"};

// clang-format off
constexpr OrganButton kButtons[] = {
    // #  button                   narration
    {1, "BrainButton",            "BrainAudio"},
    {2, "MedianNerveButton",      "MedianNerveAudio"},
    {3, "InterCostalNerveButton", "IntercoastalNerveAudio"},
    {4, "SpinalCordButton",       "SpinalCordAudio"},
    {5, "RadialNerveButton",      "RadialNerveAudio"},
    {6, "SciaticaNerveButton",    "StiaticaNerveAudio"},
    {7, "TibialNerveButton",      "TibialNerveAudio"},
};

// Press n names the narration that kButtons pairs with n, and its Release names MainAudio again,
// as Start does.
constexpr OrganRow kRows[] = {
    // event       Body  plays
    {"Start",     "on",  "MainAudio"},
    {"Press 1",   "on",  "BrainAudio"},
    {"Release 1", "on",  "MainAudio"},
    {"Press 2",   "on",  "MedianNerveAudio"},
    {"Release 2", "on",  "MainAudio"},
    {"Press 3",   "on",  "IntercoastalNerveAudio"},
    {"Release 3", "on",  "MainAudio"},
    {"Press 4",   "on",  "SpinalCordAudio"},
    {"Release 4", "on",  "MainAudio"},
    {"Press 5",   "on",  "RadialNerveAudio"},
    {"Release 5", "on",  "MainAudio"},
    {"Press 6",   "on",  "StiaticaNerveAudio"},
    {"Release 6", "on",  "MainAudio"},
    {"Press 7",   "on",  "TibialNerveAudio"},
    {"Release 7", "on",  "MainAudio"},
    {"Stop",      "off", ""},
};
// clang-format on

static_assert(std::size(kRows) == 2 + 2 * std::size(kButtons));
// Seven buttons need 7 + 1 = 8 narrations, the extra one being MainAudio, and 2 + 2 * 7 = 16 rows.
// Only counts are compared, so a misspelt name still compiles.
static_assert(std::size(kNarrations) == std::size(kButtons) + 1);

}  // namespace

const OrganConfiguration kNervousSystem{"NervousSystem", kPieces,     kButtonFields,
                                        kButtons,        kNarrations, kRows};

}  // namespace arbook::organs
