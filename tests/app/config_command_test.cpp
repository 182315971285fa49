// `arbook config`: each setting's value, where it comes from and what is wrong with it.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "app/Commands.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

// ListConfiguration is called with settings from two config files and from the command line, and
// its printed listing is compared key by key. Read turns the text back into a Listing, putting the
// indented source and problem lines with the setting printed above them and keeping unrecognised
// lines apart. The tests then check the values, the sources, the problems and the exit code, which
// is 1 when something is wrong and 0 when nothing is.
struct Listed {
    std::string value;
    std::string source;
    std::string problem;  // empty: none
};

// The listing's settings by key, and its other lines (the config files' mistakes).
struct Listing {
    std::map<std::string, Listed> settings;
    std::vector<std::string> others;
};

// Goes through the lines while last points at the setting read most recently. A line that fits no
// pattern goes to others and clears last, so an indented line after it is kept in others too and
// not credited to an earlier setting.
Listing Read(const std::string& printed) {
    Listing listing;
    std::istringstream lines(printed);
    Listed* last = nullptr;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("    from ") && last != nullptr) {
            // The 9 is the length of "    from " with its four leading spaces, and the 13 below is
            // that of "    problem: ".
            last->source = line.substr(9);
        } else if (line.starts_with("    problem: ") && last != nullptr) {
            last->problem = line.substr(13);
        } else if (const auto equals = line.find(" = ");
                   equals != std::string::npos && line.find("    # ") != std::string::npos) {
            // The value lies between " = " and the four spaces before the '#'. In
            // "http-connections = 6    # ..." the first mark is at 16 and the second at 20, so one
            // character is taken from position 19.
            const std::string value = line.substr(equals + 3, line.find("    # ") - equals - 3);
            // A std::map leaves its elements where they are when others are added, so this pointer
            // stays valid while the listing grows.
            last = &listing.settings[line.substr(0, equals)];
            last->value = value;
        } else {
            listing.others.push_back(line);
            last = nullptr;
        }
    }
    return listing;
}

TEST(ConfigCommand, ShowsEachValueWithItsSourceAndProblem) {
    test::TempFolder content, data;
    const std::string bundleFile = (content.Path() / "config.json").string();
    const std::string dataFile = (data.Path() / "config.json").string();
    test::WriteFile(bundleFile, R"({"registration-endpoint": "http://127.0.0.1:1/r",
                                    "feedback-endpoint": "http://127.0.0.1:1/f",
                                    "oauth-timeout-seconds": "60"})");
    // The feedback endpoint is in both files, and the data folder's value must win over the
    // bundle's. The key "colour" is no setting at all.
    test::WriteFile(dataFile, R"({"feedback-endpoint": "feedback please",
                                 "oauth-token-endpoint": "http://tokens.example/token",
                                 "colour": "red"})");
    RunOptions options;
    options.content = content.Path();
    options.data = data.Path();
    // Values given here win over both files. The bundle's good timeout of 60 must not come back in
    // place of the bad "abc"; the listing has to show the value in force and its problem.
    options.settings = {"oauth-timeout-seconds=abc", "oauth-client-secret=hunter2-7Qx"};
    std::ostringstream out;
    EXPECT_EQ(ListConfiguration(options, out), 1);
    const std::string printed = out.str();
    const Listing listing = Read(printed);

    // One entry for each setting the command knows, so a new setting or a changed default has to
    // be entered here. The client secret is listed as "(set)", which tells that it has a value
    // without printing it.
    const std::map<std::string, Listed> expected = {
        {"registration-endpoint", {"http://127.0.0.1:1/r", bundleFile, ""}},
        {"feedback-endpoint", {"feedback please", dataFile, "not an http or https address"}},
        {"external-link", {"https://arbook.invalid/", "built-in default", ""}},
        {"url-opener", {"xdg-open", "built-in default", ""}},
        {"oauth-web-client-id",
         {"arbook-placeholder.apps.googleusercontent.com", "built-in default", ""}},
        {"oauth-authorization-endpoint",
         {"https://accounts.google.com/o/oauth2/v2/auth", "built-in default", ""}},
        {"oauth-token-endpoint",
         {"http://tokens.example/token", dataFile,
          "not an https address (plain http only on this machine's loopback)"}},
        {"oauth-issuer", {"https://accounts.google.com", "built-in default", ""}},
        {"oauth-client-secret", {"(set)", "--set", ""}},
        {"oauth-timeout-seconds", {"abc", "--set", "not a whole number from 1 to 86400"}},
        {"http-connect-timeout-seconds", {"10", "built-in default", ""}},
        {"http-timeout-seconds", {"60", "built-in default", ""}},
        {"http-low-speed-bytes", {"100", "built-in default", ""}},
        {"http-low-speed-seconds", {"20", "built-in default", ""}},
        {"http-connections", {"6", "built-in default", ""}},
    };
    // Equal sizes, together with the lookup of each expected key below, rule out a listed setting
    // that this table lacks.
    ASSERT_EQ(listing.settings.size(), expected.size()) << printed;
    for (const auto& [key, want] : expected) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(listing.settings.contains(key)) << printed;
        const Listed& got = listing.settings.at(key);
        EXPECT_EQ(got.value, want.value);
        EXPECT_EQ(got.source, want.source);
        EXPECT_EQ(got.problem, want.problem);
    }
    // An unknown key has no value in force to show, so it gets a line of its own that names the
    // file it stands in.
    EXPECT_EQ(listing.others, std::vector<std::string>{"configuration: " + dataFile +
                                                       ": unknown setting \"colour\""})
        << printed;
    // Looks through the whole output and for just the beginning of the secret, so a shortened form
    // in some other line would be found as well.
    EXPECT_EQ(printed.find("hunter2"), std::string::npos);
}

// Plain http is accepted for the token endpoint here because [::1] is the IPv6 loopback address.
// The data folder has no config.json, which must not count as a mistake.
TEST(ConfigCommand, ExitsZeroWhenEverySettingIsGood) {
    test::TempFolder content, data;
    test::WriteFile(content.Path() / "config.json",
                    R"({"oauth-token-endpoint": "http://[::1]:4000/token"})");
    RunOptions options;
    options.content = content.Path();
    options.data = data.Path();
    std::ostringstream out;
    EXPECT_EQ(ListConfiguration(options, out), 0) << out.str();
    const Listing listing = Read(out.str());
    EXPECT_EQ(listing.settings.at("oauth-token-endpoint").source,
              (content.Path() / "config.json").string());
    EXPECT_TRUE(listing.others.empty()) << out.str();
}

}  // namespace
}  // namespace arbook
