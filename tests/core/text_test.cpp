/*
 * Checks the text functions of core/Text.h against tables of input and expected output: conversion
 * between UTF-8 and UTF-16, and the printers that make outside text visible on one line. The rows
 * run in loops under SCOPED_TRACE, so a failure names its row. The printers share one set of
 * escapes for invisible characters and differ in what they do with quotes, backslashes and length,
 * which is why several tests pass the same rows to more than one of them.
 */
#include <gtest/gtest.h>

#include "core/Text.h"

namespace arbook {
namespace {

struct Conversion {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// Checks each row in both directions. The pair row shows the change of length: the four bytes F0
// 9F A6 95 become the two units D83E DD95, and those must come back as the same four bytes.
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

// These rows expect one U+FFFD for each byte of a bad sequence, not one for the sequence: E0 A4 at
// the end gives two, F4 90 80 80 gives four. They run one way only, since U+FFFD no longer tells
// which byte it replaced.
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
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
}

TEST(Text, QuotesOutsideTextOnOneReadableLine) {
    // The row of controls gives its length, 6, since a std::string made from the bare literal
    // would end at the leading NUL and come out empty.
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
        EXPECT_EQ(QuotedWhole(c.text), c.quoted);
    }
}

// Needed for parts longer than one char, which std::string's count constructor cannot repeat. Zero
// or fewer times gives an empty string.
std::string Repeated(std::string_view part, int times) {
    std::string whole;
    for (int i = 0; i < times; ++i) whole += part;
    return whole;
}

TEST(Text, AMessageQuotesAtMostEightyUnitsAndSaysHowMuchItLeftOut) {
    const std::string a80(80, 'a');
    // 81 units are 243 bytes. The cut after 80 units therefore falls at byte 240 and leaves 3
    // bytes for the note.
    const std::string hi81 = Repeated("\xE0\xA4\xB9", 81);  // a unit of three bytes each
    const struct {
        const char* name;
        std::string text;
        std::string quoted;
    } cases[] = {
        {"eighty units stay whole", a80, '"' + a80 + '"'},
        {"the 81st unit is cut", a80 + "b", '"' + a80 + "\"\u2026 (1 more byte)"},
        {"a megabyte", a80 + std::string(1 << 20, 'x'),
         '"' + a80 + "\"\u2026 (1048576 more bytes)"},
        {"units, not bytes", hi81, '"' + hi81.substr(0, 240) + "\"\u2026 (3 more bytes)"},
        // A surrogate pair is two units, never split: with one unit left, the pair is left out.
        {"a pair at the edge", std::string(79, 'a') + "\xF0\x9F\xA6\x95",
         '"' + std::string(79, 'a') + "\"\u2026 (4 more bytes)"},
        // Escapes count as the one unit they stand for.
        {"escaped units", std::string(80, '\n') + "z",
         '"' + Repeated("\\n", 80) + "\"\u2026 (1 more byte)"},
        {"ill-formed bytes count as they came", std::string(82, '\xFF'),
         '"' + Repeated("\xEF\xBF\xBD", 80) + "\"\u2026 (2 more bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Quoted(c.text), c.quoted);
    }
    // The same kind of text that Quoted cuts comes back from QuotedWhole in full, 1080 units with
    // no note after the closing quote.
    EXPECT_EQ(QuotedWhole(a80 + std::string(1000, 'x')), '"' + a80 + std::string(1000, 'x') + '"');
}

TEST(Text, ARecordLineEscapesControlsAndLeavesQuotesAlone) {
    const struct {
        const char* name;
        std::string text;
        std::string line;
    } cases[] = {
        {"plain", "https://example.org/a?b=c", "https://example.org/a?b=c"},
        {"quotes and backslashes stay", "label \"a\\b\"", "label \"a\\b\""},
        {"a line break", "https://example.org/a\nb", "https://example.org/a\\nb"},
        {"NUL, escape, tab, return", std::string("a\0b\x1B\t\r", 6), "a\\u0000b\\u001b\\t\\r"},
        {"devanagari stays", "\xE0\xA4\xB9", "\xE0\xA4\xB9"},
        {"ill-formed UTF-8", "a\xFFz", "a\xEF\xBF\xBDz"},
        {"long text stays whole", std::string(500, 'x'), std::string(500, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnOneLine(c.text), c.line);
    }
}

TEST(Text, EveryInvisibleCharacterIsEscapedWhereverOutsideTextIsPrinted) {
    // UTF-8 of each: what a terminal acts on (C0, DEL, C1) or what reorders a line (bidi).
    const struct {
        const char* name;
        std::string text;
        std::string escaped;
    } cases[] = {
        {"ESC colour", "\x1B[31mred", "\\u001b[31mred"},
        {"OSC title", "\x1B]0;owned\x07", "\\u001b]0;owned\\u0007"},
        {"DEL", "\x7F", "\\u007f"},
        {"first C1", "\xC2\x80", "\\u0080"},
        {"NEL, a C1 line break",
         "a\xC2\x85"
         "b",
         "a\\u0085b"},
        {"CSI in C1",
         "\xC2\x9B"
         "31m",
         "\\u009b31m"},
        {"last C1", "\xC2\x9F", "\\u009f"},
        {"after C1 stays", "\xC2\xA0", "\xC2\xA0"},
        {"LRE", "\xE2\x80\xAA", "\\u202a"},
        {"RLO",
         "\xE2\x80\xAE"
         "gnp.exe",
         "\\u202egnp.exe"},
        {"after the overrides stays", "\xE2\x80\xAF", "\xE2\x80\xAF"},
        {"LRI", "\xE2\x81\xA6", "\\u2066"},
        {"PDI", "\xE2\x81\xA9", "\\u2069"},
        {"after the isolates stays", "\xE2\x81\xAA", "\xE2\x81\xAA"},
        {"devanagari stays", "\xE0\xA4\xB9\xE0\xA4\xBF", "\xE0\xA4\xB9\xE0\xA4\xBF"},
    };
    // One expected text serves all three printers because no row holds a quote or a backslash, the
    // characters they treat differently.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnOneLine(c.text), c.escaped);
        EXPECT_EQ(ForTerminal(c.text), c.escaped);
        EXPECT_EQ(Quoted(c.text), '"' + c.escaped + '"');
    }
    // For a terminal a backslash is doubled, so that "\u001b" typed reads back as typed.
    EXPECT_EQ(ForTerminal("a\\u001b \"q\""), "a\\\\u001b \"q\"");
}

}  // namespace
}  // namespace arbook
