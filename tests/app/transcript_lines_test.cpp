// A headless run's transcript keeps one line per event whatever text from outside it carries:
// an address with a line break, labels with NUL and escape characters.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/Commands.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

using nlohmann::json;

TEST(TranscriptLines, AddressesAndDumpedTextsStayOnTheirLine) {
    test::TestBundle bundle;
    // The label's text is built with its length, 12, because a plain literal would end at the NUL:
    // seven characters for the two words and their line break, then NUL, ESC and [2J. The Link
    // object carries both the address and the button that opens it, so one click writes the
    // address to the transcript.
    bundle.Scene(
        "Start",
        json::array(
            {{{"name", "Sign"},
              {"components",
               {{{"type", "Label"}, {"text", std::string("one\ntwo\0\x1B[2J", 12)}}}}},
             {{"name", "Box"},
              {"components", {{{"type", "InputField"}, {"text", "tab\there \"quoted\" \\"}}}}},
             {{"name", "Link"},
              {"components",
               {{{"type", "URLOpener"}, {"targetURL", "https://example.org/a\nb\rc\x7F"}},
                {{"type", "Button"},
                 {"onClick",
                  {{{"object", "Link"}, {"component", "URLOpener"}, {"op", "OpenURL"}}}}}}}}}));
    test::TempFolder data;
    RunOptions options;
    options.content = bundle.Path();
    options.data = data.Path();
    options.offline = true;
    std::istringstream script("click Link\ndump Sign\ndump Box\n");
    std::ostringstream out;
    ASSERT_EQ(RunHeadless(options, script, out), 0) << out.str();

    const std::string transcript = out.str();
    EXPECT_NE(transcript.find("\n1 open-url https://example.org/a\\nb\\rc\\u007f\n"),
              std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("\n1 label Sign \"one\\ntwo\\u0000\\u001b[2J\" 0,0,0,1\n"),
              std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("\n1 input Box \"tab\\there \\\"quoted\\\" \\\\\"\n"),
              std::string::npos)
        << transcript;
    const auto raw = std::count_if(transcript.begin(), transcript.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\n') || byte == 0x7F;
    });
    EXPECT_EQ(raw, 0);
}

}  // namespace
}  // namespace arbook
