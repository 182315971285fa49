// `arbook check` on the bundled books and on a broken copy of them.

#include <gtest/gtest.h>

#include <sstream>

#include "app/Commands.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

const std::filesystem::path kBundled = ARBOOK_CONTENT_DIR;

TEST(Check, TheBundledBooksAreClean) {
    std::ostringstream out;
    EXPECT_EQ(CheckBundle(kBundled, out), 0) << out.str();
    EXPECT_NE(out.str().find("checked 35 scenes"), std::string::npos) << out.str();
}

TEST(Check, ABrokenCopyFailsNamingFileObjectComponentAndField) {
    test::TempFolder copy;
    std::filesystem::copy(kBundled, copy.Path(), std::filesystem::copy_options::recursive);
    const auto gate = copy.Path() / "scenes/Onboarding.json";
    std::ifstream in(gate);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "\"loginPanel\": \"Canvas/LoginPanel\"";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "\"loginPanel\": \"Canvas/LogInPanel\"");
    test::WriteFile(gate, text);
    std::filesystem::remove(copy.Path() / "scenes/BookC.json");

    std::ostringstream out;
    EXPECT_EQ(CheckBundle(copy.Path(), out), 1);
    EXPECT_NE(out.str().find("scenes/Onboarding.json: object \"Gate\", component ConsentManager, "
                             "field \"loginPanel\": no object at \"Canvas/LogInPanel\""),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("(\"BookC\"): missing file \"scenes/BookC.json\""), std::string::npos)
        << out.str();
}

}  // namespace
}  // namespace arbook
