// The lungs: usual shape; the bronchi, epiglottis and thyroid cartilage buttons each show a group.
#include "anatomy/catalogue/Organs.h"

namespace arbook::organs {
namespace {

// Twelve pieces, of which the last nine form groups: two bronchi, two epiglottis parts and five
// cartilages. Nothing names a group; it exists only as neighbouring cells switched together in
// kRows.
constexpr std::string_view kPieces[] = {
    "LeftLung",          "RightLung",         "Trachea",           "Bronchi1",
    "Bronchi2",          "Epiglottis1",       "Epiglottis2",       "ThyroidCartilage1",
    "ThyroidCartilage2", "ThyroidCartilage3", "ThyroidCartilage4", "ThyroidCartilage5"};
// The capital U in LeftLungBUtton is part of the key: kButtons repeats it, and Resolve throws if
// the two spellings differ.
constexpr std::string_view kButtonFields[] = {"LeftLungBUtton",   "RightLungButton",
                                              "TracheaButton",    "BronchiButton",
                                              "EpiglottisButton", "ThyroidCartilageButton"};
// One narration serves a whole group, so there are seven names for twelve pieces.
constexpr std::string_view kNarrations[] = {
    "LeftLungAudio",   "RightLungAudio",        "TracheaAudio", "BronchiAudio",
    "EpiglottisAudio", "ThyroidCartilageAudio", "LungAudio"};

// clang-format off
constexpr OrganButton kButtons[] = {
    // #  button                   narration
    {1, "LeftLungBUtton",         "LeftLungAudio"},
    {2, "RightLungButton",        "RightLungAudio"},
    {3, "TracheaButton",          "TracheaAudio"},
    {4, "BronchiButton",          "BronchiAudio"},
    {5, "EpiglottisButton",       "EpiglottisAudio"},
    {6, "ThyroidCartilageButton", "ThyroidCartilageAudio"},
};

// Press 4 turns on cells 4 and 5, the two bronchi, and hides the other ten pieces. A further piece
// would need a thirteenth word in all 14 rows, because ReadCells throws when the number of words
// differs from the number of pieces.
constexpr OrganRow kRows[] = {
    // event       LLung RLung Trach. Br1 Br2 Ep1 Ep2 Th1 Th2 Th3 Th4 Th5   plays
    {"Start",     "on    on    on     on  on  on  on  on  on  on  on  on",  "LungAudio"},
    {"Press 1",   "on    off   off    off off off off off off off off off", "LeftLungAudio"},
    {"Release 1", "on    on    on     on  on  on  on  on  on  on  on  on",  "LungAudio"},
    {"Press 2",   "off   on    off    off off off off off off off off off", "RightLungAudio"},
    {"Release 2", "on    on    on     on  on  on  on  on  on  on  on  on",  "LungAudio"},
    {"Press 3",   "off   off   on     off off off off off off off off off", "TracheaAudio"},
    {"Release 3", "on    on    on     on  on  on  on  on  on  on  on  on",  "LungAudio"},
    {"Press 4",   "off   off   off    on  on  off off off off off off off", "BronchiAudio"},
    {"Release 4", "on    on    on     on  on  on  on  on  on  on  on  on",  "LungAudio"},
    {"Press 5",   "off   off   off    off off on  on  off off off off off", "EpiglottisAudio"},
    {"Release 5", "on    on    on     on  on  on  on  on  on  on  on  on",  "LungAudio"},
    {"Press 6",   "off   off   off    off off off off on  on  on  on  on",  "ThyroidCartilageAudio"},
    {"Release 6", "on    on    on     on  on  on  on  on  on  on  on  on",  "LungAudio"},
    {"Stop",      "off   off   off    off off off off off off off off off", ""},
};
// clang-format on

static_assert(std::size(kRows) == 2 + 2 * std::size(kButtons));
// Neither assert looks at the pieces, so a row with a missing cell still compiles and is caught
// only when the catalogue is resolved.
static_assert(std::size(kNarrations) == std::size(kButtons) + 1);

}  // namespace

// External code reaches the tables through this constant; OrganCatalogue copies it, but the copy
// still views the same arrays.
const OrganConfiguration kLungs{"Lungs", kPieces, kButtonFields, kButtons, kNarrations, kRows};

}  // namespace arbook::organs
