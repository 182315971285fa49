// The spinal cord: Coccyx is declared before Sacral, yet Press 4 shows Sacral and Press 5 Coccyx.
#include "anatomy/catalogue/Organs.h"

namespace arbook::organs {
namespace {

// Columns of kRows follow this order, not the button numbers. Swapping the last two names to match
// the buttons would make Press 4 and Press 5 show each other's piece unless their columns were
// swapped too.
constexpr std::string_view kPieces[] = {"Cervical", "Thoracic", "Lumbar", "Coccyx", "Sacral"};
constexpr std::string_view kButtonFields[] = {"CervicalButton", "ThoracicButton", "LumbarButton",
                                              "SacralButton", "CoccyxButton"};
// The first sound is spelt CarvicalAudio although its button is CervicalButton; kButtons and the
// Press 1 row repeat that spelling and must change together with it.
constexpr std::string_view kNarrations[] = {"CarvicalAudio", "ThoracicAudio", "LumbarAudio",
                                            "SacralAudio",   "CoccyxAudio",   "MainAudio"};

// clang-format off
constexpr OrganButton kButtons[] = {
    // #  button           narration
    {1, "CervicalButton", "CarvicalAudio"},
    {2, "ThoracicButton", "ThoracicAudio"},
    {3, "LumbarButton",   "LumbarAudio"},
    {4, "SacralButton",   "SacralAudio"},
    {5, "CoccyxButton",   "CoccyxAudio"},
};

// Press 4 sets the fifth word, for Sacral, and Press 5 the fourth, for Coccyx, so the diagonal of
// the first three presses breaks here on purpose of the column order.
constexpr OrganRow kRows[] = {
    // event       Cerv. Thor. Lumbar Coccyx Sacralplays
    {"Start",     "on    on    on     on     on",  "MainAudio"},
    {"Press 1",   "on    off   off    off    off", "CarvicalAudio"},
    {"Release 1", "on    on    on     on     on",  "MainAudio"},
    {"Press 2",   "off   on    off    off    off", "ThoracicAudio"},
    {"Release 2", "on    on    on     on     on",  "MainAudio"},
    {"Press 3",   "off   off   on     off    off", "LumbarAudio"},
    {"Release 3", "on    on    on     on     on",  "MainAudio"},
    {"Press 4",   "off   off   off    off    on",  "SacralAudio"},
    {"Release 4", "on    on    on     on     on",  "MainAudio"},
    {"Press 5",   "off   off   off    on     off", "CoccyxAudio"},
    {"Release 5", "on    on    on     on     on",  "MainAudio"},
    {"Stop",      "off   off   off    off    off", ""},
};
// clang-format on

static_assert(std::size(kRows) == 2 + 2 * std::size(kButtons));
// Five buttons: 2 + 2 * 5 = 12 rows and 6 narrations.
static_assert(std::size(kNarrations) == std::size(kButtons) + 1);

}  // namespace

const OrganConfiguration kSpinalCord{"SpinalCord", kPieces,     kButtonFields,
                                     kButtons,     kNarrations, kRows};

}  // namespace arbook::organs
