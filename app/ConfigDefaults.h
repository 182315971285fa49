#pragma once
// The app's settings that are not scene data, with their built-in defaults. The shipped form
// endpoints are placeholders under the reserved .invalid domain, which never resolves: a
// publisher sets their own web forms' response endpoints (config.json or --set), and the bundled
// books point at the local form inbox (`arbook inbox`). The sign-in defaults are Google's
// documented endpoints; the client ID is a placeholder until a publisher registers their own.

#include <array>

#include "engine/core/ConfigTable.h"

namespace arbook {

// clang-format off
inline constexpr std::array<ConfigDefault, 10> kConfigDefaults{{
    // key                            default                                             shown          meaning
    {"registration-endpoint",         "https://forms.invalid/registration/formResponse",  Shown::Plain,  "where the registration form posts name, mobile number and city"},
    {"feedback-endpoint",             "https://forms.invalid/feedback/formResponse",      Shown::Plain,  "where the feedback forms post their answers"},
    {"external-link",                 "https://arbook.invalid/",                          Shown::Plain,  "the web page the app's link button opens (the publisher's site)"},
    {"url-opener",                    "xdg-open",                                         Shown::Plain,  "the program that hands an address to the system's browser"},
    {"oauth-web-client-id",           "arbook-placeholder.apps.googleusercontent.com",    Shown::Plain,  "the OAuth client ID the publisher registered for sign-in"},
    {"oauth-authorization-endpoint",  "https://accounts.google.com/o/oauth2/v2/auth",     Shown::Plain,  "where the browser asks the user to sign in"},
    {"oauth-token-endpoint",          "https://oauth2.googleapis.com/token",              Shown::Plain,  "where the app exchanges the sign-in's code for an ID token"},
    {"oauth-issuer",                  "https://accounts.google.com",                      Shown::Plain,  "who must have issued the ID token (with or without https://)"},
    {"oauth-client-secret",           "",                                                 Shown::Secret, "the client secret sent with the code, when the client has one"},
    {"oauth-timeout-seconds",         "300",                                              Shown::Plain,  "how long a sign-in waits for the browser before it is cancelled"},
}};
// clang-format on

}  // namespace arbook
