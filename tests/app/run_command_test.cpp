// `arbook run --headless` on bundles of its own: how it starts, or why it cannot.

#include <gtest/gtest.h>

#include <sstream>

#include "app/Commands.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

using nlohmann::json;

struct Played {
    int exitCode;
    std::string transcript;
};

// Runs a two-frame script in a data folder of its own, which is deleted on return, so no run sees
// settings or progress of another. The fixed seed and offline mode keep the transcript repeatable.
// Each setting is a "name=value" text.
Played RunScript(const std::filesystem::path& content, std::vector<std::string> settings = {}) {
    test::TempFolder data;
    RunOptions options;
    options.content = content;
    options.data = data.Path();
    options.seed = 1;
    options.offline = true;
    options.settings = std::move(settings);
    std::istringstream script("frames 2\n");
    std::ostringstream out;
    const int exitCode = RunHeadless(options, script, out);
    return {exitCode, out.str()};
}

TEST(RunCommand, ARefusedStartSceneEndsTheRunWithItsErrorsAndExitCode1) {
    struct Case {
        const char* name;
        json objects;
        bool removeFile;
        std::string error;
    };
    const Case cases[] = {
        {"an unknown component type",
         json::array({{{"name", "Gate"}, {"components", {{{"type", "Nope"}}}}}}), false,
         "0 log error scenes/Start.json: object \"Gate\": unknown component type \"Nope\"\n"},
        {"its file missing", json::array(), true, "scenes/Start.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestBundle bundle;
        bundle.Scene("Start", c.objects);
        // The scene is written first and then removed, so this bundle differs from a working one
        // in that single file.
        if (c.removeFile) std::filesystem::remove(bundle.Path() / "scenes/Start.json");
        const Played run = RunScript(bundle.Path());
        EXPECT_EQ(run.exitCode, 1);
        // The cause may stand anywhere in the transcript, but the refusal has to be its last line,
        // so nothing of the script runs after it.
        EXPECT_NE(run.transcript.find(c.error), std::string::npos) << run.transcript;
        EXPECT_TRUE(run.transcript.ends_with(
            "0 log error scene load: \"Start\" was refused; there is no scene to start in\n"))
            << run.transcript;
    }
}

TEST(RunCommand, AGoodStartSceneRunsTheScript) {
    test::TestBundle bundle;
    bundle.Scene("Start", json::array({{{"name", "Gate"}}}));
    const Played run = RunScript(bundle.Path());
    // Comparing the whole transcript shows that a good start logs nothing and that the script's
    // frames add no line of their own.
    EXPECT_EQ(run.transcript, "0 scene Start 0\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(RunCommand, SaysAtStartWhichSettingsAreNotOfTheirKind) {
    test::TestBundle bundle;
    bundle.Scene("Start", json::array({{{"name", "Gate"}}}));
    // One wrong value comes from the data in config.json and one from the settings passed to the
    // run, so each message has to name its own source.
    test::WriteFile(bundle.Path() / "config.json",
                    R"({"registration-endpoint": "mailto:forms@example.com"})");
    const Played run = RunScript(bundle.Path(), {"oauth-timeout-seconds=abc"});
    // The file's message comes before the one for --set, and both before the scene line: wrong
    // values are reported but do not stop the start.
    const std::string expected =
        "0 log error configuration: " + (bundle.Path() / "config.json").string() +
        ": \"registration-endpoint\" is \"mailto:forms@example.com\", expected an http or https "
        "address\n"
        "0 log error configuration: --set: \"oauth-timeout-seconds\" is \"abc\", expected a whole "
        "number from 1 to 86400\n"
        "0 scene Start 0\n";
    EXPECT_TRUE(run.transcript.starts_with(expected)) << run.transcript;
}

}  // namespace
}  // namespace arbook
