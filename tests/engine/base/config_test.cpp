// Settings that are not scene data: defaults, files laid over them, --set over those.

#include <gtest/gtest.h>

#include "composition/ConfigDefaults.h"
#include "engine/base/ConfigTable.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

// Checks how a ConfigTable arrives at the value of a setting and what it says about it. The table
// starts from a list of defaults like this one; ReadFile and Set then replace values, the latest
// one winning, and accept only keys that are in the list. Both return a result that carries its
// error lines. Whether a value suits its kind is a separate question, answered later by Describe,
// CheckKinds and GetWholeNumber, so an unsuitable value can be in the table. Settings marked
// Shown::Secret are kept out of listings and error lines, though Get returns them.
constexpr ConfigDefault kTable[] = {
    {"endpoint", "https://forms.invalid/formResponse", Shown::Plain, kText, "where"},
    {"link", "https://example.invalid/", Shown::Plain, kText, "what"},
    {"secret", "", Shown::Secret, kText, "the key"},
};

TEST(ConfigTable, LaysFilesAndSetsOverTheDefaults) {
    test::TempFolder folder;
    test::WriteFile(folder.Path() / "bundle.json",
                    R"({"endpoint": "http://127.0.0.1:1/a", "link": "x"})");
    test::WriteFile(folder.Path() / "data.json", R"({"endpoint": "http://127.0.0.1:1/b"})");
    ConfigTable config(kTable);
    EXPECT_EQ(config.Get("endpoint"), "https://forms.invalid/formResponse");
    // The reading order decides: data.json replaces the endpoint of bundle.json, but link stays
    // "x" because data.json does not name it. A file that does not exist counts as read, without
    // an error.
    for (const char* file : {"bundle.json", "data.json", "missing.json"}) {
        SCOPED_TRACE(file);
        const auto read = config.ReadFile(folder.Path() / file);
        EXPECT_TRUE(read);
        EXPECT_TRUE(read.Errors().empty());
    }
    EXPECT_EQ(config.Get("endpoint"), "http://127.0.0.1:1/b");
    EXPECT_EQ(config.Get("link"), "x");
    // Only the first = separates key from value, so a value may contain more of them.
    EXPECT_TRUE(config.Set("link=a=b"));
    EXPECT_EQ(config.Get("link"), "a=b");
    // Asking for an unknown key gives an empty string, whereas setting one is an error.
    EXPECT_EQ(config.Get("nothing"), "");
}

TEST(ConfigTable, RefusesWhatItDoesNotKnowWithOneLineEach) {
    test::TempFolder folder;
    // One file with two mistakes and one good setting: the mistakes are reported one by one, and
    // link is still taken.
    test::WriteFile(folder.Path() / "config.json",
                    R"({"endpoint": 5, "colour": "red", "link": "kept"})");
    test::WriteFile(folder.Path() / "broken.json", "{\"endpoint\": ");
    ConfigTable config(kTable);
    const auto mistaken = config.ReadFile(folder.Path() / "config.json");
    const auto broken = config.ReadFile(folder.Path() / "broken.json");
    // The result is false as soon as one setting is refused, even though others of the same file
    // were applied.
    EXPECT_FALSE(mistaken);
    // The line about colour comes before the one about endpoint, although endpoint stands first in
    // the file.
    ASSERT_EQ(mistaken.Errors().size(), 2u);
    EXPECT_NE(mistaken.Error().find("unknown setting \"colour\""), std::string::npos);
    EXPECT_NE(mistaken.Errors()[1].find("\"endpoint\" is the number 5, expected text"),
              std::string::npos);
    EXPECT_FALSE(broken);
    ASSERT_EQ(broken.Errors().size(), 1u);
    EXPECT_NE(broken.Error().find("not valid JSON"), std::string::npos);
    EXPECT_EQ(config.Get("link"), "kept");
    // A refused value leaves the earlier one in place, here the built-in default.
    EXPECT_EQ(config.Get("endpoint"), "https://forms.invalid/formResponse");

    const struct {
        const char* assignment;
        const char* reason;
    } refused[] = {
        {"colour=red", "unknown setting \"colour\""},
        {"endpoint", "expected key=value"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.assignment);
        const auto set = config.Set(c.assignment);
        EXPECT_FALSE(set);
        ASSERT_EQ(set.Errors().size(), 1u);
        EXPECT_NE(set.Error().find(c.reason), std::string::npos) << set.Error();
    }
}

TEST(ConfigTable, ListsWhetherASecretIsSetButNeverItsValue) {
    ConfigTable config(kTable);
    // Describe is called again each time, so the lambda shows the state after the latest Set. The
    // listing keeps the order of the table, which is why the secret is its last line.
    const auto secretLine = [&config] { return config.Describe().back(); };
    EXPECT_EQ(secretLine().key, "secret");
    EXPECT_EQ(secretLine().value, "(not set)");
    ASSERT_TRUE(config.Set("secret=hunter2-7Qx"));
    EXPECT_EQ(secretLine().value, "(set)");
    // Only the listing hides the value; the code that needs it gets it unchanged from Get.
    EXPECT_EQ(config.Get("secret"), "hunter2-7Qx");
    EXPECT_EQ(config.Describe().front().value, "https://forms.invalid/formResponse");
}

TEST(ConfigTable, ErrorLinesNeverQuoteASecret) {
    struct Case {
        const char* name;
        std::string file;        // a config file's text, or
        std::string assignment;  // a --set
    };
    // These are mistakes whose natural error message would quote the input: a value of the wrong
    // type, the text around a JSON syntax error, or a whole argument without its =. A raw U+0001
    // is not allowed inside a JSON string, and 7654321e999 is beyond the largest double, about
    // 1.8e308.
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
        ConfigTable config(kTable);
        if (!c.file.empty()) test::WriteFile(folder.Path() / "config.json", c.file);
        // Each case fills in one of the two texts; an empty file text means that the assignment is
        // tried.
        const auto result = c.file.empty() ? config.Set(c.assignment)
                                           : config.ReadFile(folder.Path() / "config.json");
        EXPECT_FALSE(result);
        const std::vector<std::string>& lines = result.Errors();
        ASSERT_EQ(lines.size(), 1u);
        // The cases use the secret as text or as a number, so each line is searched for both
        // forms.
        EXPECT_EQ(lines[0].find("hunter2"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("7654321"), std::string::npos) << lines[0];
        EXPECT_EQ(config.Get("secret"), "");
    }
}

TEST(ConfigTable, TellsAValueOfItsKindFromOneThatIsNot) {
    struct Case {
        SettingKind kind;
        const char* value;
        bool fits;
    };
    // Both ends belong to the range: 1 and 86400 fit, 0 and 86401 do not. Only plain digits count,
    // so a sign, a leading space or a decimal point is refused, and so is a number too long for an
    // integer.
    const SettingKind timeout = WholeNumber(1, 86400);
    const Case cases[] = {
        {kText, "", true},
        {kText, "anything at all", true},
        {kWebAddress, "https://forms.example/formResponse", true},
        {kWebAddress, "http://127.0.0.1:8765/registration", true},
        {kWebAddress, "HTTP://forms.example/", true},
        {kWebAddress, "ftp://forms.example/", false},
        {kWebAddress, "mailto:forms@example.com", false},
        {kWebAddress, "forms.example/formResponse", false},
        {kWebAddress, "https://", false},
        {kWebAddress, "", false},
        {kSecureAddress, "https://oauth2.example/token", true},
        {kSecureAddress, "http://127.0.0.1:4000/token", true},
        {kSecureAddress, "http://[::1]:4000/token", true},
        {kSecureAddress, "http://localhost:4000/token", true},
        {kSecureAddress, "http://192.0.2.7/token", false},
        {kSecureAddress, "http://127.0.0.1.example/token", false},
        {kSecureAddress, "http://127.0.0.1@tokens.example/token", false},
        {kSecureAddress, "http://user@LOCALHOST:4000/token", true},
        {kWebAddress, "https://forms.example:99999/", false},
        {kWebAddress, "https://forms example/", false},
        {kWebAddress, "https://forms.example/a\nb", false},
        {kWebAddress, "https://[::1]:8443/", true},
        {kSecureAddress, "token endpoint", false},
        {timeout, "1", true},
        {timeout, "86400", true},
        {timeout, "0", false},
        {timeout, "86401", false},
        {timeout, "+30", false},
        {timeout, "-5", false},
        {timeout, " 12", false},
        {timeout, "1.5", false},
        {timeout, "99999999999999999999999", false},
        {timeout, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DescribeKind(c.kind) + ": \"" + c.value + "\"");
        EXPECT_EQ(IsOfKind(c.value, c.kind), c.fits);
    }
}

TEST(ConfigTable, EveryBuiltInDefaultIsOfItsOwnKind) {
    // This is the program's own table of defaults, not the small one above, so a new default that
    // does not suit its kind fails here.
    const ConfigTable config(kConfigDefaults);
    for (const auto& line : config.Describe()) {
        SCOPED_TRACE(line.key);
        EXPECT_EQ(line.source, "built-in default");
        // The message is evaluated only when the check fails, which is when problem holds a value
        // to dereference.
        EXPECT_FALSE(line.problem.has_value()) << *line.problem;
    }
    EXPECT_TRUE(config.CheckKinds());
}

TEST(ConfigTable, NamesWhereEachValueComesFromAndWhatIsWrongWithIt) {
    // The token is both secret and an address, so its problem has to be described without quoting
    // it.
    constexpr ConfigDefault kKinds[] = {
        {"endpoint", "https://forms.invalid/formResponse", Shown::Plain, kWebAddress, "where"},
        {"seconds", "300", Shown::Plain, WholeNumber(1, 600), "how long"},
        {"token", "https://tokens.invalid/", Shown::Secret, kSecureAddress, "a secret address"},
        {"program", "xdg-open", Shown::Plain, kText, "what"},
    };
    test::TempFolder folder;
    test::WriteFile(folder.Path() / "bundle.json",
                    R"({"endpoint": "forms.example/r", "seconds": "30"})");
    test::WriteFile(folder.Path() / "data.json",
                    R"({"seconds": "abc", "token": "http://tokens.example/hunter2"})");
    ConfigTable config(kKinds);
    // Reading succeeds although "forms.example/r" is no web address: a file is refused for unknown
    // keys or values that are not text, not for their kind. The second argument is the name that
    // the source gets in listings; without it the path is used.
    EXPECT_TRUE(config.ReadFile(folder.Path() / "bundle.json", "the bundle's"));
    EXPECT_TRUE(config.ReadFile(folder.Path() / "data.json"));
    // The value of seconds goes from "300" to "30", "abc" and then "700". Only the last is judged,
    // so "abc" appears in no error below.
    ASSERT_TRUE(config.Set("seconds=700"));

    const auto lines = config.Describe();
    // The loop below uses the index of a line for the expected entries too, so the counts have to
    // agree first.
    ASSERT_EQ(lines.size(), 4u);
    const std::string data = (folder.Path() / "data.json").string();
    struct Expected {
        const char* value;
        std::string source;
        std::optional<std::string> problem;
    };
    const Expected expected[] = {
        {"forms.example/r", "the bundle's", "not an http or https address"},
        {"700", "--set", "not a whole number from 1 to 600"},
        {"(set)", data, "not an https address (plain http only on this machine's loopback)"},
        {"xdg-open", "built-in default", std::nullopt},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].key);
        EXPECT_EQ(lines[i].value, expected[i].value);
        EXPECT_EQ(lines[i].source, expected[i].source);
        EXPECT_EQ(lines[i].problem, expected[i].problem);
    }
    // A value outside its range gives no number at all; it is neither clamped to 600 nor replaced
    // by the default 300.
    EXPECT_EQ(config.GetWholeNumber("seconds"), std::nullopt);
    // One line for each unsuitable value, in the order of the table, naming the source it came
    // from. The line for token leaves out the value that the other two quote.
    EXPECT_EQ(config.CheckKinds().Errors(),
              (std::vector<std::string>{
                  "configuration: the bundle's: \"endpoint\" is \"forms.example/r\", expected an "
                  "http or https address",
                  "configuration: --set: \"seconds\" is \"700\", expected a whole number from 1 to "
                  "600",
                  "configuration: " + data +
                      ": \"token\" is not an https address (plain http "
                      "only on this machine's loopback)",
              }));
    // A later value that fits clears the problem, and 600 itself is still in range.
    ASSERT_TRUE(config.Set("seconds=600"));
    EXPECT_EQ(config.GetWholeNumber("seconds"), 600);
}

}  // namespace
}  // namespace arbook
