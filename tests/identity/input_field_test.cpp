/*
 * Runs InputField through typing, filtering, backspacing and setting text, and compares the text
 * it ends up with against the texts its change handlers were given. Recorded is attached after the
 * starting text is set, so its list holds only what the step under test reports, and an empty list
 * shows that nothing was reported. Cases come from tables, each with a fresh field, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/InputField.h"

namespace arbook {
namespace {

// The field the form builds on, on its own: no scene is needed for its text rules.
struct Recorded {
    // The handler keeps `this`, so a Recorded must not be copied or moved, nor destroyed while its
    // field can still change. The tests declare it after the field and change nothing once it is
    // gone.
    explicit Recorded(InputField& field) {
        field.AddChangeHandler([this](const Text& value) { values.push_back(value); });
    }
    std::vector<Text> values;
};

TEST(InputField, WithoutAFilterOnlyTheIntegerTypeRefusesUnits) {
    const struct {
        const char* name;
        ContentType type;
        char16_t unit;
        bool accepted;
    } cases[] = {
        {"standard letter", ContentType::Standard, u'a', true},
        {"standard full stop", ContentType::Standard, u'.', true},
        {"name digit", ContentType::Name, u'5', true},
        {"integer digit", ContentType::IntegerNumber, u'5', true},
        {"integer Devanagari digit", ContentType::IntegerNumber, u'\u0966', true},
        {"integer letter", ContentType::IntegerNumber, u'a', false},
        {"integer minus", ContentType::IntegerNumber, u'-', false},
        {"integer superscript two", ContentType::IntegerNumber, u'\u00B2', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputField field;
        field.SetContentType(c.type);
        Recorded changes(field);
        field.TypeUnit(c.unit);
        // An accepted unit gives a text of that one unit and one report; a refused one leaves the
        // text empty and reports nothing.
        EXPECT_EQ(field.GetText(), c.accepted ? Text(1, c.unit) : Text());
        EXPECT_EQ(changes.values.size(), c.accepted ? 1u : 0u);
    }
}

TEST(InputField, AFilterAloneDecidesAndSeesTheTextBeforeTheInsertion) {
    const struct {
        const char* name;
        int position;
        char16_t unit;
        int seenPosition;
        std::u16string_view after;
    } cases[] = {
        {"at the end", 2, u'c', 2, u"abC"},   {"in the middle", 1, u'x', 1, u"aXb"},
        {"past the end", 9, u'z', 2, u"abZ"}, {"before the start", -3, u'q', 0, u"Qab"},
        {"refused", 1, u'!', 1, u"ab"},       {"a letter in an integer field", 0, u'k', 0, u"Kab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputField field;
        field.SetText(u"ab");
        // With this type and no filter a letter is refused, so u'k' entering as "Kab" shows that
        // the filter replaces the type's own rule.
        field.SetContentType(ContentType::IntegerNumber);
        Text seen;
        // No row expects -1, so a filter that was never called fails the position check. Position
        // 9 in "ab" must arrive as 2, and -3 as 0.
        int seenPosition = -1;
        // Upper-cases letters and refuses the rest: the returned unit is the one that enters.
        field.SetFilter([&](const Text& before, int position, char16_t added) -> char16_t {
            seen = before;
            seenPosition = position;
            // Returning 0 refuses the unit: u'!' leaves "ab" as it was.
            return added >= u'a' && added <= u'z' ? static_cast<char16_t>(added - u'a' + u'A') : 0;
        });
        Recorded changes(field);
        field.TypeUnitAt(c.unit, c.position);
        EXPECT_EQ(seen, u"ab");
        EXPECT_EQ(seenPosition, c.seenPosition);
        EXPECT_EQ(field.GetText(), c.after);
        EXPECT_EQ(changes.values,
                  c.after == u"ab" ? std::vector<Text>{} : std::vector{Text(c.after)});
    }
}

TEST(InputField, BackspaceAndSetTextReportOnlyRealChanges) {
    const struct {
        const char* name;
        std::u16string_view before;
        int erase;  // -1: SetText(to) instead
        std::u16string_view after;
        bool reported;
    } cases[] = {
        {"one unit", u"abc", 1, u"ab", true},
        {"more than it holds", u"abc", 5, u"", true},
        {"half of a pair", u"a\xD83D\xDE00", 1, u"a\xD83D", true},
        {"empty field", u"", 1, u"", false},
        {"zero", u"abc", 0, u"abc", false},
        {"negative", u"abc", -5, u"abc", false},
        {"same text set", u"abc", -1, u"abc", false},
        {"other text set", u"abc", -1, u"abd", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputField field;
        field.SetText(Text(c.before));
        Recorded changes(field);
        // -1 is taken as the marker for SetText, which is why the row for a negative count uses
        // -5. Backspace counts UTF-16 units, not characters: one unit off a surrogate pair leaves
        // its first half.
        if (c.erase == -1)
            field.SetText(Text(c.after));
        else
            field.Backspace(c.erase);
        EXPECT_EQ(field.GetText(), c.after);
        EXPECT_EQ(changes.values, c.reported ? std::vector{Text(c.after)} : std::vector<Text>{});
    }
}

// The size check lets only the first call add a handler. Typing u'a' gives "first" alone, as the
// handler added meanwhile is not called for that change; typing u'b' gives "first" and then the
// new handler's "ab".
TEST(InputField, AHandlerAddedDuringAChangeHearsTheNextOne) {
    InputField field;
    std::vector<std::string> calls;
    field.AddChangeHandler([&](const Text&) {
        calls.push_back("first");
        if (calls.size() == 1)
            field.AddChangeHandler([&](const Text& value) { calls.push_back(ToUtf8(value)); });
    });
    field.TypeUnit(u'a');
    field.TypeUnit(u'b');
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "ab"}));
}

}  // namespace
}  // namespace arbook
