#pragma once
// The app's settings that are not scene data, with their built-in defaults. The shipped form
// endpoints are placeholders under the reserved .invalid domain, which never resolves: a
// publisher sets their own web forms' response endpoints (config.json or --set), and the bundled
// books point at the local form inbox (`arbook inbox`). The sign-in defaults are Google's
// documented endpoints; the client ID is a placeholder until a publisher registers their own.
// A setting's kind is what the code that reads it accepts: form posts go over http or https, a
// sign-in's code and tokens over https (or this machine's loopback), and a sign-in waits from a
// second to a day. Web requests are bounded in time and in number, so that a server that never
// answers holds neither a request nor the descriptors a scene needs to load. The link goes to the
// system's opener, which takes any address.

#include <array>

#include "engine/base/ConfigTable.h"

namespace arbook {

// clang-format off
inline constexpr std::array<ConfigDefault, 15> kConfigDefaults{{
    // key                            default                                             shown          kind                    meaning
    {"registration-endpoint",         "https://forms.invalid/registration/formResponse",  Shown::Plain,  kWebAddress,            "where the registration form posts name, mobile number and city"},
    {"feedback-endpoint",             "https://forms.invalid/feedback/formResponse",      Shown::Plain,  kWebAddress,            "where the feedback forms post their answers"},
    {"external-link",                 "https://arbook.invalid/",                          Shown::Plain,  kText,                  "the web page the app's link button opens (the publisher's site)"},
    {"url-opener",                    "xdg-open",                                         Shown::Plain,  kText,                  "the program that hands an address to the system's browser"},
    {"oauth-web-client-id",           "arbook-placeholder.apps.googleusercontent.com",    Shown::Plain,  kText,                  "the OAuth client ID the publisher registered for sign-in"},
    {"oauth-authorization-endpoint",  "https://accounts.google.com/o/oauth2/v2/auth",     Shown::Plain,  kSecureAddress,         "where the browser asks the user to sign in"},
    {"oauth-token-endpoint",          "https://oauth2.googleapis.com/token",              Shown::Plain,  kSecureAddress,         "where the app exchanges the sign-in's code for an ID token"},
    {"oauth-issuer",                  "https://accounts.google.com",                      Shown::Plain,  kText,                  "who must have issued the ID token (with or without https://)"},
    {"oauth-client-secret",           "",                                                 Shown::Secret, kText,                  "the client secret sent with the code, when the client has one"},
    {"oauth-timeout-seconds",         "300",                                              Shown::Plain,  WholeNumber(1, 86400),  "how long a sign-in waits for the browser before it is cancelled"},
    {"http-connect-timeout-seconds",  "10",                                               Shown::Plain,  WholeNumber(1, 300),    "how long a web request waits for its connection (form posts, pictures, the sign-in's token)"},
    {"http-timeout-seconds",          "60",                                               Shown::Plain,  WholeNumber(1, 3600),   "how long a web request may take in all before it fails"},
    {"http-low-speed-bytes",          "100",                                              Shown::Plain,  WholeNumber(1, 1000000), "a web request slower than this many bytes a second..."},
    {"http-low-speed-seconds",        "20",                                               Shown::Plain,  WholeNumber(1, 3600),   "...for this many seconds fails"},
    {"http-connections",              "6",                                                Shown::Plain,  WholeNumber(1, 64),     "how many web requests go on at once; the others wait their turn"},
}};
// clang-format on

}  // namespace arbook
