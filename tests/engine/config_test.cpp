// Settings that are not scene data: defaults, files laid over them, --set over those.

#include <gtest/gtest.h>

#include "engine/core/ConfigTable.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

// Checks a ConfigTable whose ReadFile reports to a logger and whose Set returns false and fills in
// an error string. Values start from these defaults and are replaced by files and assignments in
// the order of the calls. A refused setting leaves the earlier value alone, and no error line may
// contain a secret.
constexpr ConfigDefault kTable[] = {
    {"endpoint", "https://forms.invalid/formResponse", Shown::Plain, "where"},
    {"link", "https://example.invalid/", Shown::Plain, "what"},
    {"secret", "", Shown::Secret, "the key"},
};

TEST(ConfigTable, LaysFilesAndSetsOverTheDefaults) {
    test::TempFolder folder;
    test::WriteFile(folder.Path() / "bundle.json",
                    R"({"endpoint": "http://127.0.0.1:1/a", "link": "x"})");
    test::WriteFile(folder.Path() / "data.json", R"({"endpoint": "http://127.0.0.1:1/b"})");
    test::RecordingLogger log;
    ConfigTable config(kTable);
    EXPECT_EQ(config.Get("endpoint"), "https://forms.invalid/formResponse");
    // The file read last wins: the endpoint ends as that of data.json, while link keeps the value
    // that only bundle.json gives. The missing file adds nothing to the log.
    config.ReadFile(folder.Path() / "bundle.json", log);
    config.ReadFile(folder.Path() / "data.json", log);
    config.ReadFile(folder.Path() / "missing.json", log);
    EXPECT_EQ(config.Get("endpoint"), "http://127.0.0.1:1/b");
    EXPECT_EQ(config.Get("link"), "x");
    std::string error;
    // The key ends at the first =, so the value here is "a=b".
    EXPECT_TRUE(config.Set("link=a=b", error));
    EXPECT_EQ(config.Get("link"), "a=b");
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(config.Get("nothing"), "");
}

TEST(ConfigTable, RefusesWhatItDoesNotKnowWithOneLineEach) {
    test::TempFolder folder;
    test::WriteFile(folder.Path() / "config.json",
                    R"({"endpoint": 5, "colour": "red", "link": "kept"})");
    test::WriteFile(folder.Path() / "broken.json", "{\"endpoint\": ");
    test::RecordingLogger log;
    ConfigTable config(kTable);
    config.ReadFile(folder.Path() / "config.json", log);
    config.ReadFile(folder.Path() / "broken.json", log);
    // Two lines come from config.json and one from broken.json, in the order of reading. A wrong
    // setting does not stop the rest of its file, so link is still applied.
    ASSERT_EQ(log.errors.size(), 3u);
    EXPECT_NE(log.errors[0].find("unknown setting \"colour\""), std::string::npos);
    EXPECT_NE(log.errors[1].find("\"endpoint\" is the number 5, expected text"), std::string::npos);
    EXPECT_NE(log.errors[2].find("not valid JSON"), std::string::npos);
    EXPECT_EQ(config.Get("link"), "kept");
    EXPECT_EQ(config.Get("endpoint"), "https://forms.invalid/formResponse");

    std::string error;
    EXPECT_FALSE(config.Set("colour=red", error));
    EXPECT_NE(error.find("unknown setting \"colour\""), std::string::npos);
    // The key is known here, but without an = there is no value to assign.
    EXPECT_FALSE(config.Set("endpoint", error));
    EXPECT_NE(error.find("expected key=value"), std::string::npos);
}

TEST(ConfigTable, ListsWhetherASecretIsSetButNeverItsValue) {
    ConfigTable config(kTable);
    // Takes a new listing at each call, so the same lambda shows the secret before and after it is
    // set. The secret is last because the listing follows the order of the table.
    const auto secretLine = [&config] { return config.Describe().back(); };
    EXPECT_EQ(secretLine().key, "secret");
    EXPECT_EQ(secretLine().value, "(not set)");
    std::string error;
    ASSERT_TRUE(config.Set("secret=hunter2-7Qx", error));
    EXPECT_EQ(secretLine().value, "(set)");
    EXPECT_EQ(config.Get("secret"), "hunter2-7Qx");
    EXPECT_EQ(config.Describe().front().value, "https://forms.invalid/formResponse");
}

TEST(ConfigTable, ErrorLinesNeverQuoteASecret) {
    struct Case {
        const char* name;
        std::string file;        // a config file's text, or
        std::string assignment;  // a --set
    };
    // Each case breaks a different step: the type of the value, the JSON syntax, the size of a
    // number, or the form of the assignment. In the last two the key cannot be told from the
    // secret, so the argument cannot be quoted at all.
    const Case cases[] = {
        {"not text", R"({"secret": 7654321})", ""},
        {"a list", R"({"secret": ["hunter2-7Qx"]})", ""},
        {"an unclosed string", R"({"secret": "hunter2-7Qx)", ""},
        {"a control character in it", "{\"secret\": \"hunter2-7Qx\u0001\"}", ""},
        {"a number beyond a double", R"({"link": "x", "secret": 7654321e999})", ""},
        {"the wrong separator", "", "secret:hunter2-7Qx"},
        {"no separator", "", "secrethunter2-7Qx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::RecordingLogger log;
        ConfigTable config(kTable);
        std::vector<std::string> lines;
        // The two ways of reporting end up in one list, so the checks below serve both. A case
        // with a file text goes through the logger, the others through the error string.
        if (!c.file.empty()) {
            test::WriteFile(folder.Path() / "config.json", c.file);
            config.ReadFile(folder.Path() / "config.json", log);
            lines = log.errors;
        } else {
            std::string error;
            EXPECT_FALSE(config.Set(c.assignment, error));
            lines.push_back(error);
        }
        // Exactly one line is expected: a mistake has to be reported, only without the value.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].find("hunter2"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("7654321"), std::string::npos) << lines[0];
        // None of the failed attempts may leave part of the secret in the table.
        EXPECT_EQ(config.Get("secret"), "");
    }
}

}  // namespace
}  // namespace arbook
