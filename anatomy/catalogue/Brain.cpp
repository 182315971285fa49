// The brain: handlers 3 to 6; RightBrain and LeftBrain have no button, so only show when whole.
#include "anatomy/catalogue/Organs.h"

namespace arbook::organs {
namespace {

// This order fixes the meaning of each cell in kRows: the third word of a row is Brainstem, the
// sixth Varoli.
constexpr std::string_view kPieces[] = {"Cerebellum", "MidBrain",  "Brainstem",
                                        "RightBrain", "LeftBrain", "Varoli"};
// Lookup is by exact text, so BrainStem must be spelled the same in kButtons; the piece Brainstem
// is a separate name with its own case.
constexpr std::string_view kButtonFields[] = {"CerebellumButton", "MidBrainButton", "BrainStem",
                                              "VaroliButton"};
constexpr std::string_view kNarrations[] = {"CerebellumAudio", "MidBrainAudio", "BrainStemAudio",
                                            "VaroliAudio", "BrainAudio"};

// clang-format off
constexpr OrganButton kButtons[] = {
    // #  button             narration
    {3, "CerebellumButton", "CerebellumAudio"},
    {4, "MidBrainButton",   "MidBrainAudio"},
    {5, "BrainStem",        "BrainStemAudio"},
    {6, "VaroliButton",     "VaroliAudio"},
};

// Handler numbers start at 3, yet rows count from 0: Press 4 is row 3. It shows only MidBrain,
// hides the other five pieces and plays narration index 1.
constexpr OrganRow kRows[] = {
    // event       Cereb. MidBr. Bstem RightBr LeftBr Varoliplays
    {"Start",     "on     on     on    on      on     on",  "BrainAudio"},
    {"Press 3",   "on     off    off   off     off    off", "CerebellumAudio"},
    {"Release 3", "on     on     on    on      on     on",  "BrainAudio"},
    {"Press 4",   "off    on     off   off     off    off", "MidBrainAudio"},
    {"Release 4", "on     on     on    on      on     on",  "BrainAudio"},
    {"Press 5",   "off    off    on    off     off    off", "BrainStemAudio"},
    {"Release 5", "on     on     on    on      on     on",  "BrainAudio"},
    {"Press 6",   "off    off    off   off     off    on",  "VaroliAudio"},
    {"Release 6", "on     on     on    on      on     on",  "BrainAudio"},
    {"Stop",      "off    off    off   off     off    off", ""},
};
// clang-format on

static_assert(std::size(kRows) == 2 + 2 * std::size(kButtons));
// The one narration beyond the buttons' own is BrainAudio, played by Start and each release.
static_assert(std::size(kNarrations) == std::size(kButtons) + 1);

}  // namespace

// The spans point at the arrays above, which have static storage, so copies of this configuration
// stay valid.
const OrganConfiguration kBrain{"Brain", kPieces, kButtonFields, kButtons, kNarrations, kRows};

}  // namespace arbook::organs
