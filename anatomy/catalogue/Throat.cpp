// The throat: no piece for the thyroid cartilage, so Press 4 shows the whole model.
#include "anatomy/catalogue/Organs.h"

namespace arbook::organs {
namespace {

// Pieces of one part stand together, so a part is a run of columns in kRows: words 1 and 2 are the
// epiglottis, 3 to 15 the trachea and 16 to 19 the larynx. A further trachea piece belongs after
// Trachea13 and moves the larynx columns along by one.
constexpr std::string_view kPieces[] = {
    "Epiglottis1", "Epiglottis2", "Trachea1", "Trachea2", "Trachea3",  "Trachea4",  "Trachea5",
    "Trachea6",    "Trachea7",    "Trachea8", "Trachea9", "Trachea10", "Trachea11", "Trachea12",
    "Trachea13",   "Larynx1",     "Larynx2",  "Larynx3",  "Larynx4"};
// Four buttons cover 19 pieces, so a button stands for a group and not for a single piece.
constexpr std::string_view kButtonFields[] = {"EpiglottisButton", "TracheaButton", "LarynxButton",
                                              "ThyroidCartilageButton"};
constexpr std::string_view kNarrations[] = {"EpiglottisAudio", "TracheaAudio", "LarynxAudio",
                                            "ThyroidCartilageAudio", "MainAudio"};

// clang-format off
constexpr OrganButton kButtons[] = {
    // #  button                   narration
    {1, "EpiglottisButton",       "EpiglottisAudio"},
    {2, "TracheaButton",          "TracheaAudio"},
    {3, "LarynxButton",           "LarynxAudio"},
    {4, "ThyroidCartilageButton", "ThyroidCartilageAudio"},
};

// A press turns on the whole run of its part: Press 2 has 13 words on, for Trachea1 to Trachea13,
// and 6 off. Press 4 has the same 19 words as Start and differs from it only in the sound.
constexpr OrganRow kRows[] = {
    // event       Ep1 Ep2 Tr1 Tr2 Tr3 Tr4 Tr5 Tr6 Tr7 Tr8 Tr9 Tr10 Tr11 Tr12 Tr13 Lx1 Lx2 Lx3 Lx4   plays
    {"Start",     "on  on  on  on  on  on  on  on  on  on  on  on   on   on   on   on  on  on  on",  "MainAudio"},
    {"Press 1",   "on  on  off off off off off off off off off off  off  off  off  off off off off", "EpiglottisAudio"},
    {"Release 1", "on  on  on  on  on  on  on  on  on  on  on  on   on   on   on   on  on  on  on",  "MainAudio"},
    {"Press 2",   "off off on  on  on  on  on  on  on  on  on  on   on   on   on   off off off off", "TracheaAudio"},
    {"Release 2", "on  on  on  on  on  on  on  on  on  on  on  on   on   on   on   on  on  on  on",  "MainAudio"},
    {"Press 3",   "off off off off off off off off off off off off  off  off  off  on  on  on  on",  "LarynxAudio"},
    {"Release 3", "on  on  on  on  on  on  on  on  on  on  on  on   on   on   on   on  on  on  on",  "MainAudio"},
    {"Press 4",   "on  on  on  on  on  on  on  on  on  on  on  on   on   on   on   on  on  on  on",  "ThyroidCartilageAudio"},
    {"Release 4", "on  on  on  on  on  on  on  on  on  on  on  on   on   on   on   on  on  on  on",  "MainAudio"},
    {"Stop",      "off off off off off off off off off off off off  off  off  off  off off off off", ""},
};
// clang-format on

static_assert(std::size(kRows) == 2 + 2 * std::size(kButtons));
// Four buttons give 10 rows and 5 narrations; the 19 words of a row are not counted.
static_assert(std::size(kNarrations) == std::size(kButtons) + 1);

}  // namespace

const OrganConfiguration kThroat{"Throat", kPieces, kButtonFields, kButtons, kNarrations, kRows};

}  // namespace arbook::organs
