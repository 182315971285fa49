#pragma once
// The app's settings that are not scene data, with their built-in defaults. The shipped form
// endpoints are placeholders under the reserved .invalid domain, which never resolves: a
// publisher sets their own web forms' response endpoints (config.json or --set), and the bundled
// books point at the local form inbox (`arbook inbox`).

#include <array>

#include "engine/core/ConfigTable.h"

namespace arbook {

// clang-format off
inline constexpr std::array<ConfigDefault, 4> kConfigDefaults{{
    // key                     default                                             meaning
    {"registration-endpoint", "https://forms.invalid/registration/formResponse", "where the registration form posts name, mobile number and city"},
    {"feedback-endpoint",     "https://forms.invalid/feedback/formResponse",     "where the feedback forms post their answers"},
    {"external-link",         "https://arbook.invalid/",                         "the web page the app's link button opens (the publisher's site)"},
    {"url-opener",            "xdg-open",                                        "the program that hands an address to the system's browser"},
}};
// clang-format on

}  // namespace arbook
