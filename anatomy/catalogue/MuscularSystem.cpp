// The muscular system: one piece, on in every row but Stop; buttons only switch the narration.
#include "anatomy/catalogue/Organs.h"

namespace arbook::organs {
namespace {

// The only piece, so no press can single out a muscle by hiding the rest.
constexpr std::string_view kPieces[] = {"Body"};
// Quadriceps has no Button suffix, and kButtons must use the same bare name. The order equals that
// of the handlers, so handler 5 resolves to field index 4.
constexpr std::string_view kButtonFields[] = {"BicepsButton", "DeltoidButton", "PectoralisButton",
                                              "RectusButton", "Quadriceps",    "TendonsButton"};
constexpr std::string_view kNarrations[] = {"BicepsAudio", "DeltoidAudio",    "PectoralisAudio",
                                            "RectusAudio", "QuadricepsAudio", "TendonsAudio",
                                            "MainAudio"};

// clang-format off
constexpr OrganButton kButtons[] = {
    // #  button             narration
    {1, "BicepsButton",     "BicepsAudio"},
    {2, "DeltoidButton",    "DeltoidAudio"},
    {3, "PectoralisButton", "PectoralisAudio"},
    {4, "RectusButton",     "RectusAudio"},
    {5, "Quadriceps",       "QuadricepsAudio"},
    {6, "TendonsButton",    "TendonsAudio"},
};

// Press 5 is row 9: it shows Body again, plays narration index 4 and stops the other six. Release
// 5 then goes back to MainAudio at index 6.
constexpr OrganRow kRows[] = {
    // event       Body  plays
    {"Start",     "on",  "MainAudio"},
    {"Press 1",   "on",  "BicepsAudio"},
    {"Release 1", "on",  "MainAudio"},
    {"Press 2",   "on",  "DeltoidAudio"},
    {"Release 2", "on",  "MainAudio"},
    {"Press 3",   "on",  "PectoralisAudio"},
    {"Release 3", "on",  "MainAudio"},
    {"Press 4",   "on",  "RectusAudio"},
    {"Release 4", "on",  "MainAudio"},
    {"Press 5",   "on",  "QuadricepsAudio"},
    {"Release 5", "on",  "MainAudio"},
    {"Press 6",   "on",  "TendonsAudio"},
    {"Release 6", "on",  "MainAudio"},
    {"Stop",      "off", ""},
};
// clang-format on

static_assert(std::size(kRows) == 2 + 2 * std::size(kButtons));
// MainAudio is the one narration without a button.
static_assert(std::size(kNarrations) == std::size(kButtons) + 1);

}  // namespace

// The members are filled by position, and pieces, button fields and narrations share one type, so
// swapping two of them would still compile.
const OrganConfiguration kMuscularSystem{"MuscularSystem", kPieces,     kButtonFields,
                                         kButtons,         kNarrations, kRows};

}  // namespace arbook::organs
