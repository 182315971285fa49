// The kidney: both kidney buttons keep the pair (`kidney`) shown and each shows its own kidney
// within it, the right one lower than the left; LeftkidneyButton, declared first, is 6th.
#include "anatomy/catalogue/Organs.h"

namespace arbook::organs {
namespace {

// The two kidneys come last, so that the pair and the parts keep their places.
constexpr std::string_view kPieces[] = {"kidney",    "AdrenalGland", "Ureter",    "RenalArtery",
                                        "RenalVein", "RightKidney",  "LeftKidney"};
// LeftkidneyButton takes index 0 but has handler 6, while handlers 1 to 5 happen to sit at the
// index equal to their number. Resolve finds the index by name, so the two orders are free to
// differ.
constexpr std::string_view kButtonFields[] = {"LeftkidneyButton",   "RightkidneyButton",
                                              "AdrenalglandButton", "UreterButton",
                                              "RenalArteryButton",  "RenalVeinButton"};
// The right kidney comes first here, the reverse of the button fields: Press 6 resolves to
// narration index 1 and Press 1 to index 0.
constexpr std::string_view kNarrations[] = {
    "RightKidneyAudio", "LeftKidneyAudio", "AdrenalGlandAudio", "UreterAudio",
    "RenalArteryAudio", "RenalVeinAudio",  "MainAudio"};

// clang-format off
constexpr OrganButton kButtons[] = {
    // #  button               narration
    {1, "RightkidneyButton",  "RightKidneyAudio"},
    {2, "AdrenalglandButton", "AdrenalGlandAudio"},
    {3, "UreterButton",       "UreterAudio"},
    {4, "RenalArteryButton",  "RenalArteryAudio"},
    {5, "RenalVeinButton",    "RenalVeinAudio"},
    {6, "LeftkidneyButton",   "LeftKidneyAudio"},
};

constexpr OrganRow kRows[] = {
    // event       kidney Adren. Ureter RArt. RVein Right Left  plays
    {"Start",     "on     on     on     on    on    on    on",  "MainAudio"},
    {"Press 1",   "on     off    off    off   off   on    off", "RightKidneyAudio"},
    {"Release 1", "on     on     on     on    on    on    on",  "MainAudio"},
    {"Press 2",   "off    on     off    off   off   off   off", "AdrenalGlandAudio"},
    {"Release 2", "on     on     on     on    on    on    on",  "MainAudio"},
    {"Press 3",   "off    off    on     off   off   off   off", "UreterAudio"},
    {"Release 3", "on     on     on     on    on    on    on",  "MainAudio"},
    {"Press 4",   "off    off    off    on    off   off   off", "RenalArteryAudio"},
    {"Release 4", "on     on     on     on    on    on    on",  "MainAudio"},
    {"Press 5",   "off    off    off    off   on    off   off", "RenalVeinAudio"},
    {"Release 5", "on     on     on     on    on    on    on",  "MainAudio"},
    {"Press 6",   "on     off    off    off   off   off   on",  "LeftKidneyAudio"},
    {"Release 6", "on     on     on     on    on    on    on",  "MainAudio"},
    {"Stop",      "off    off    off    off   off   off   off", ""},
};
// clang-format on

static_assert(std::size(kRows) == 2 + 2 * std::size(kButtons));
// Six buttons give 14 rows and seven narrations, with MainAudio as the extra one.
static_assert(std::size(kNarrations) == std::size(kButtons) + 1);

}  // namespace

// The configuration holds views, not copies, of the tables above.
const OrganConfiguration kKidney{"Kidney", kPieces, kButtonFields, kButtons, kNarrations, kRows};

}  // namespace arbook::organs
