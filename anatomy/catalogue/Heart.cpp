// The heart: one piece, on in every row but Stop; the buttons only switch the narration.
#include "anatomy/catalogue/Organs.h"

namespace arbook::organs {
namespace {

// With a single piece, each row's cells must hold exactly one word.
constexpr std::string_view kPieces[] = {"heart"};
// Declaration order matches handler order here, so a button's field index is its handler number
// minus one: AortaButton has handler 6 and index 5. The last three names carry no Button suffix
// and must be written that way in kButtons too.
constexpr std::string_view kButtonFields[] = {
    "RightAuricleButton", "RightVentricleButton", "LeftVentricleButton",
    "LeftAuricleButton",  "PulmonaryVeinButton",  "AortaButton",
    "SuperiorVenacava",   "PulmonaryArtery",      "InferiorVenacava"};
// HeartAudio sits at index 9, after the nine button narrations, whose order is that of the
// handlers.
constexpr std::string_view kNarrations[] = {
    "RightAuricleAudio",     "RightVentricleAudio", "LeftVentricleAudio",    "LeftAuricleAudio",
    "PulmonaryVeinAudio",    "AortaAudio",          "SuperiorVenacavaAudio", "PulmonaryArteryAudio",
    "InferiorVenacavaAudio", "HeartAudio"};

// clang-format off
constexpr OrganButton kButtons[] = {
    // #  button                 narration
    {1, "RightAuricleButton",   "RightAuricleAudio"},
    {2, "RightVentricleButton", "RightVentricleAudio"},
    {3, "LeftVentricleButton",  "LeftVentricleAudio"},
    {4, "LeftAuricleButton",    "LeftAuricleAudio"},
    {5, "PulmonaryVeinButton",  "PulmonaryVeinAudio"},
    {6, "AortaButton",          "AortaAudio"},
    {7, "SuperiorVenacava",     "SuperiorVenacavaAudio"},
    {8, "PulmonaryArtery",      "PulmonaryArteryAudio"},
    {9, "InferiorVenacava",     "InferiorVenacavaAudio"},
};

// Nine buttons give 20 rows: Press k is row 2k - 1 and Release k is row 2k, so Press 7 is row 13
// and Stop is row 19. Each release starts HeartAudio and stops the other nine narrations.
constexpr OrganRow kRows[] = {
    // event       heart plays
    {"Start",     "on",  "HeartAudio"},
    {"Press 1",   "on",  "RightAuricleAudio"},
    {"Release 1", "on",  "HeartAudio"},
    {"Press 2",   "on",  "RightVentricleAudio"},
    {"Release 2", "on",  "HeartAudio"},
    {"Press 3",   "on",  "LeftVentricleAudio"},
    {"Release 3", "on",  "HeartAudio"},
    {"Press 4",   "on",  "LeftAuricleAudio"},
    {"Release 4", "on",  "HeartAudio"},
    {"Press 5",   "on",  "PulmonaryVeinAudio"},
    {"Release 5", "on",  "HeartAudio"},
    {"Press 6",   "on",  "AortaAudio"},
    {"Release 6", "on",  "HeartAudio"},
    {"Press 7",   "on",  "SuperiorVenacavaAudio"},
    {"Release 7", "on",  "HeartAudio"},
    {"Press 8",   "on",  "PulmonaryArteryAudio"},
    {"Release 8", "on",  "HeartAudio"},
    {"Press 9",   "on",  "InferiorVenacavaAudio"},
    {"Release 9", "on",  "HeartAudio"},
    {"Stop",      "off", ""},
};
// clang-format on

static_assert(std::size(kRows) == 2 + 2 * std::size(kButtons));
// A tenth button would need two more rows and one more narration for both asserts to hold.
static_assert(std::size(kNarrations) == std::size(kButtons) + 1);

}  // namespace

// The first string is the className that Resolve puts in front of its error messages.
const OrganConfiguration kHeart{"Heart", kPieces, kButtonFields, kButtons, kNarrations, kRows};

}  // namespace arbook::organs
