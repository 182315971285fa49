// The skull: SP has no button and shows only with the whole model.
#include "anatomy/catalogue/Organs.h"

namespace arbook::organs {
namespace {

// The first seven pieces stand in the same order as the buttons, so button n shows piece n. SP
// comes last, which keeps that match intact; a piece put in before it would shift the later
// columns of kRows.
constexpr std::string_view kPieces[] = {
    "FrontalLobe", "OccipitalLobe", "ParietalLobe", "TemporalLobe",
    "Mandible",    "Maxillary",     "NasalBone",    "SP"};
// Seven fields for eight pieces: the list ends at NasalBoneButton, and no row shows SP on its own.
constexpr std::string_view kButtonFields[] = {
    "FrontalLobeButton", "OccipitalLobeButton", "ParietalLobeButton", "TemporalLobeButton",
    "MandibleButton",    "MaxillaryButton",     "NasalBoneButton"};
// MainAudio takes the eighth place, but it is not the sound of the eighth piece: it belongs to
// Start and the Release rows.
constexpr std::string_view kNarrations[] = {
    "FrontalLobeAudio", "OccipitalLobeAudio", "ParietalLobeAudio", "TemporalLobeAudio",
    "MandibleAudio",    "MaxillaryAudio",     "NasalBoneAudio",    "MainAudio"};

// clang-format off
constexpr OrganButton kButtons[] = {
    // #  button                 narration
    {1, "FrontalLobeButton",    "FrontalLobeAudio"},
    {2, "OccipitalLobeButton",  "OccipitalLobeAudio"},
    {3, "ParietalLobeButton",   "ParietalLobeAudio"},
    {4, "TemporalLobeButton",   "TemporalLobeAudio"},
    {5, "MandibleButton",       "MandibleAudio"},
    {6, "MaxillaryButton",      "MaxillaryAudio"},
    {7, "NasalBoneButton",      "NasalBoneAudio"},
};

// The press rows form a diagonal, with word n on in Press n and the other seven off. Press 5, for
// example, leaves only Mandible on and names MandibleAudio. Word 8, for SP, is on just in Start
// and the Release rows, so a press hides it and the matching release brings it back.
constexpr OrganRow kRows[] = {
    // event       Frontal Occip. Pariet. Tempor. Mandib. Maxil. Nasal  SP     plays
    {"Start",     "on      on     on      on      on      on     on     on",  "MainAudio"},
    {"Press 1",   "on      off    off     off     off     off    off    off", "FrontalLobeAudio"},
    {"Release 1", "on      on     on      on      on      on     on     on",  "MainAudio"},
    {"Press 2",   "off     on     off     off     off     off    off    off", "OccipitalLobeAudio"},
    {"Release 2", "on      on     on      on      on      on     on     on",  "MainAudio"},
    {"Press 3",   "off     off    on      off     off     off    off    off", "ParietalLobeAudio"},
    {"Release 3", "on      on     on      on      on      on     on     on",  "MainAudio"},
    {"Press 4",   "off     off    off     on      off     off    off    off", "TemporalLobeAudio"},
    {"Release 4", "on      on     on      on      on      on     on     on",  "MainAudio"},
    {"Press 5",   "off     off    off     off     on      off    off    off", "MandibleAudio"},
    {"Release 5", "on      on     on      on      on      on     on     on",  "MainAudio"},
    {"Press 6",   "off     off    off     off     off     on     off    off", "MaxillaryAudio"},
    {"Release 6", "on      on     on      on      on      on     on     on",  "MainAudio"},
    {"Press 7",   "off     off    off     off     off     off    on     off", "NasalBoneAudio"},
    {"Release 7", "on      on     on      on      on      on     on     on",  "MainAudio"},
    {"Stop",      "off     off    off     off     off     off    off    off", ""},
};
// clang-format on

static_assert(std::size(kRows) == 2 + 2 * std::size(kButtons));
// Counts buttons, not pieces: 7 buttons give 8 narrations and 16 rows. That there are also 8
// pieces plays no part in this check.
static_assert(std::size(kNarrations) == std::size(kButtons) + 1);

}  // namespace

const OrganConfiguration kSkull{"Skull", kPieces, kButtonFields, kButtons, kNarrations, kRows};

}  // namespace arbook::organs
