// Settings that are not scene data: defaults, files laid over them, --set over those.

#include <gtest/gtest.h>

#include "engine/core/ConfigTable.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

constexpr ConfigDefault kTable[] = {{"endpoint", "https://forms.invalid/formResponse", "where"},
                                    {"link", "https://example.invalid/", "what"}};

TEST(ConfigTable, LaysFilesAndSetsOverTheDefaults) {
    test::TempFolder folder;
    test::WriteFile(folder.Path() / "bundle.json",
                    R"({"endpoint": "http://127.0.0.1:1/a", "link": "x"})");
    test::WriteFile(folder.Path() / "data.json", R"({"endpoint": "http://127.0.0.1:1/b"})");
    test::RecordingLogger log;
    ConfigTable config(kTable);
    EXPECT_EQ(config.Get("endpoint"), "https://forms.invalid/formResponse");
    config.ReadFile(folder.Path() / "bundle.json", log);
    config.ReadFile(folder.Path() / "data.json", log);
    config.ReadFile(folder.Path() / "missing.json", log);
    EXPECT_EQ(config.Get("endpoint"), "http://127.0.0.1:1/b");
    EXPECT_EQ(config.Get("link"), "x");
    std::string error;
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
    ASSERT_EQ(log.errors.size(), 3u);
    EXPECT_NE(log.errors[0].find("unknown setting \"colour\""), std::string::npos);
    EXPECT_NE(log.errors[1].find("\"endpoint\" is the number 5, expected text"), std::string::npos);
    EXPECT_NE(log.errors[2].find("not valid JSON"), std::string::npos);
    EXPECT_EQ(config.Get("link"), "kept");
    EXPECT_EQ(config.Get("endpoint"), "https://forms.invalid/formResponse");

    std::string error;
    EXPECT_FALSE(config.Set("colour=red", error));
    EXPECT_NE(error.find("unknown setting \"colour\""), std::string::npos);
    EXPECT_FALSE(config.Set("endpoint", error));
    EXPECT_NE(error.find("expected key=value"), std::string::npos);
}

}  // namespace
}  // namespace arbook
