/*
 * Checks the conversions between UTF-8 and UTF-16 and the quoting of text for one-line output
 * against tables of inputs and exact results. Well-formed text is converted both ways; ill-formed
 * text only one way, as replaced bytes cannot be brought back.
 */
#include <gtest/gtest.h>

#include "platform/Text.h"

namespace arbook {
namespace {

struct Conversion {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

TEST(Text, ConvertsBetweenUtf8AndUtf16) {
    const Conversion cases[] = {
        {"ascii", "Heart", u"Heart"},
        {"devanagari", "\xE0\xA4\xB9\xE0\xA5\x83\xE0\xA4\xA6\xE0\xA4\xAF",
         u"\u0939\u0943\u0926\u092F"},
        {"surrogate pair", "\xF0\x9F\xA6\x95", u"\U0001F995"},
        {"empty", "", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromUtf8(c.utf8), c.utf16);
        EXPECT_EQ(ToUtf8(c.utf16), c.utf8);
    }
}

// In these rows each offending byte gives its own U+FFFD: the cut-off "\xE0\xA4" becomes two, not
// one.
TEST(Text, ReplacesIllFormedInput) {
    const Conversion cases[] = {
        {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"truncated sequence at the end", "a\xE0\xA4", u"a\uFFFD\uFFFD"},
        {"overlong encoding", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromUtf8(c.utf8), c.utf16);
    }
    // The other direction: a surrogate without its partner becomes the three UTF-8 bytes of
    // U+FFFD.
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
}

// The row of control characters passes its length, 6, because a string built from the literal
// alone would end at the leading NUL.
TEST(Text, QuotesOutsideTextOnOneReadableLine) {
    const struct {
        const char* name;
        std::string text;
        std::string quoted;
    } cases[] = {
        {"plain", "Canvas/Title", "\"Canvas/Title\""},
        {"devanagari stays as it is", "\xE0\xA4\xB9", "\"\xE0\xA4\xB9\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line breaks and tab", "a\nb\r\tc", "\"a\\nb\\r\\tc\""},
        {"other controls", std::string("\0\x1B[2J\x7F", 6), "\"\\u0000\\u001b[2J\\u007f\""},
        {"ill-formed UTF-8", "a\xFFz", "\"a\xEF\xBF\xBDz\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Quoted(c.text), c.quoted);
    }
}

}  // namespace
}  // namespace arbook
