/*
 * Runs the registration form inside a small test app and checks what a user would see: which units
 * the fields let in, the status lines and their colours, the Proceed button and the posted data.
 * FormBundle writes a scene as JSON, Form starts an app on it, and the tests then type into the
 * fields and read the labels back. For sending, they call Send on the scene object by name and
 * compare the lines the app has logged; the last test also reads what a local server received. In
 * every test the bundle is made before the Form and outlives it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "identity/UserInfo.h"
#include "tests/backends/LoopbackServer.h"
#include "tests/backends/RunFrames.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

using nlohmann::json;

// Red and Green come from the form's own class, so the tests follow a change there. Grey has to
// equal the colour FormBundle gives the status labels, since it stands for a label nobody has
// touched.
constexpr Color Red = UserInfo::Red;
constexpr Color Green = UserInfo::Green;
constexpr Color Grey{0.5f, 0.5f, 0.5f, 1};

// Says which labels the form is told about. All three label objects are in the scene either way,
// so a test can check that an unlinked one stays as it was.
struct Labels {
    bool mobile = true, name = true, city = true;
};

// A form on its own scene, its status labels set as `labels` says; each starts as "?" in grey.
// `more` holds further fields of the form.
test::TestBundle FormBundle(Labels labels = {}, const char* url = nullptr,
                            const json& more = json::object()) {
    // The values are paths of scene objects and must match the names under Canvas further down.
    json form{{"type", "UserInfo"},
              {"Name", "Canvas/Name"},
              {"MobileNumber", "Canvas/MobileNumber"},
              {"City", "Canvas/City"},
              {"ProceedButton", "Canvas/Proceed"}};
    // Merged before the label and URL keys are set, so those win if `more` holds the same key.
    form.update(more);
    if (labels.mobile) form["MobileNumberErrorText"] = "Canvas/MobileNumberStatus";
    if (labels.name) form["NameErrorText"] = "Canvas/NameStatus";
    if (labels.city) form["CityErrorText"] = "Canvas/CityStatus";
    // Without a URL the key is left out altogether rather than set empty; the form then posts to
    // the configured endpoint.
    if (url != nullptr) form["URL"] = url;
    const auto field = [](const char* name) {
        // The brace levels matter: a list made up of name and value pairs becomes a JSON object,
        // and the extra pair of braces around it makes "components" an array holding that one
        // object.
        return json{{"name", name}, {"components", {{{"type", "InputField"}}}}};
    };
    const auto status = [](const char* name) {
        return json{
            {"name", name},
            {"components", {{{"type", "Label"}, {"text", "?"}, {"color", {0.5, 0.5, 0.5, 1}}}}}};
    };
    const json objects = json::array({
        {{"name", "Canvas"},
         {"children",
          {field("Name"),
           field("MobileNumber"),
           field("City"),
           {{"name", "Proceed"}, {"components", {{{"type", "Button"}}}}},
           status("MobileNumberStatus"),
           status("NameStatus"),
           status("CityStatus")}}},
        {{"name", "Form"}, {"components", {form}}},
    });
    test::TestBundle bundle;
    bundle.Scene("Registration", objects);
    return bundle;
}

class Form {
  public:
    explicit Form(const test::TestBundle& bundle, test::TestAppOptions options = {})
        : app(bundle.Path(), std::move(options)) {
        // Frames run before a test touches the form, because the tests expect it to have started:
        // Proceed disabled and the content types set.
        app.Frames();
    }

    // `name` must be one of the fields FormBundle puts under Canvas, as the result is dereferenced
    // as it comes.
    InputField& Field(const std::string& name) const {
        return *app.Find("Canvas/" + name)->GetComponent<InputField>();
    }
    // Takes the field's name and adds "Status", so "City" leads to both the field and its label.
    Label& Status(const std::string& name) const {
        return *app.Find("Canvas/" + name + "Status")->GetComponent<Label>();
    }
    bool Proceed() const {
        return app.Find("Canvas/Proceed")->GetComponent<Button>()->IsInteractable();
    }
    // Enters the units one by one at the end, as a keyboard would, so each is judged against the
    // text the earlier ones left. Refused units are dropped without a sign; compare the field's
    // text where that matters.
    void Type(const std::string& name, std::u16string_view units) const {
        for (const char16_t unit : units) Field(name).TypeUnit(unit);
    }

    // Public because the sending tests call scene objects, run frames and read the log through it.
    test::TestApp app;
};

TEST(UserInfo, StartDisablesProceedAndLeavesTheLabelsAlone) {
    const auto bundle = FormBundle();
    const Form form(bundle);
    // Nothing has been typed yet. The status lines are filled in by a change, not by the start, so
    // an untouched form shows no errors while Proceed is already disabled.
    EXPECT_FALSE(form.Proceed());
    for (const char* name : {"Name", "MobileNumber", "City"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(form.Status(name).GetText(), u"?");
        EXPECT_EQ(form.Status(name).GetColor(), Grey);
    }
    // The scene data gives the fields no content type, so these values do not come from there.
    EXPECT_EQ(form.Field("MobileNumber").GetContentType(), ContentType::IntegerNumber);
    EXPECT_EQ(form.Field("Name").GetContentType(), ContentType::Name);
    EXPECT_EQ(form.Field("City").GetContentType(), ContentType::Name);
}

struct FilterCase {
    const char* name;
    const char* field;
    std::u16string_view before;
    char16_t unit;
    bool accepted;
    int at = -1;  // where the unit goes in; -1: at the end
};

TEST(UserInfo, FiltersLetInDigitsOrLettersOneUnitAtATime) {
    const FilterCase cases[] = {
        {"ASCII digit", "MobileNumber", u"", u'7', true},
        {"Devanagari zero", "MobileNumber", u"98", u'\u0966', true},
        {"Devanagari nine", "MobileNumber", u"", u'\u096F', true},
        {"Arabic-Indic digit", "MobileNumber", u"", u'\u0663', true},
        {"tenth digit", "MobileNumber", u"123456789", u'0', true},
        {"eleventh digit", "MobileNumber", u"1234567890", u'1', false},
        {"eleventh Devanagari digit", "MobileNumber",
         u"\u0966\u0967\u0968\u0969\u096A\u096B\u096C\u096D\u096E\u096F", u'\u0966', false},
        {"letter in mobile", "MobileNumber", u"", u'a', false},
        {"space in mobile", "MobileNumber", u"12", u' ', false},
        {"plus sign in mobile", "MobileNumber", u"", u'+', false},
        {"superscript two is no decimal digit", "MobileNumber", u"", u'\u00B2', false},
        {"half of a digit beyond the BMP", "MobileNumber", u"", u'\xD835', false},
        {"lower-case letter", "Name", u"", u'a', true},
        {"upper-case letter", "Name", u"a", u'Z', true},
        {"title-case letter", "Name", u"", u'\u01C5', true},
        {"modifier letter", "Name", u"", u'\u02B0', true},
        {"space", "Name", u"Asha", u' ', true},
        {"apostrophe", "Name", u"O", u'\'', true},
        {"hyphen-minus", "Name", u"Mary", u'-', true},
        {"Devanagari letter", "Name", u"", u'\u0915', true},
        {"Devanagari vowel sign (Mc) after a letter", "Name", u"\u0915", u'\u093E', true},
        {"Devanagari virama (Mn) after a letter", "Name", u"\u092A", u'\u094D', true},
        {"nukta after a letter", "Name", u"\u091C", u'\u093C', true},
        {"anusvara after a vowel sign", "City", u"\u092E\u0941", u'\u0902', true},
        {"Latin combining acute after a letter", "Name", u"Rene", u'\u0301', true},
        {"vowel sign at the start", "Name", u"", u'\u093F', false},
        {"virama after a space", "Name", u"\u0930\u093E\u092E ", u'\u094D', false},
        {"vowel sign after a hyphen", "City", u"\u0917\u093E\u0901\u0935-", u'\u093E', false},
        {"vowel sign after an apostrophe", "Name", u"O'", u'\u093E', false},
        {"enclosing mark (Me) after a letter", "Name", u"A", u'\u20DD', false},
        {"inserted at the start, before a letter", "Name", u"\u0930\u092E", u'\u093E', false, 0},
        {"inserted after the first letter", "Name", u"\u0930\u092E", u'\u093E', true, 1},
        {"high surrogate", "Name", u"", u'\xD83D', false},
        {"low surrogate", "Name", u"", u'\xDE00', false},
        {"digit in name", "Name", u"", u'1', false},
        {"Devanagari digit in name", "Name", u"", u'\u0966', false},
        {"full stop in name", "Name", u"Dr", u'.', false},
        {"comma in name", "Name", u"", u',', false},
        {"letter in city", "City", u"", u'P', true},
        {"Devanagari letter in city", "City", u"\u0905", u'\u0932', true},
        {"digit in city", "City", u"", u'5', false},
        {"full stop in city", "City", u"St", u'.', false},
        {"comma in city", "City", u"Pune", u',', false},
    };
    const auto bundle = FormBundle();
    const Form form(bundle);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputField& field = form.Field(c.field);
        // All cases share one form, so each first replaces the text the case before it left in the
        // field.
        field.SetText(Text(c.before));
        const int at = c.at < 0 ? static_cast<int>(c.before.size()) : c.at;
        field.TypeUnitAt(c.unit, at);
        Text after(c.before);
        // The expected text is built from the same position, so a unit that enters at the wrong
        // place fails as well.
        if (c.accepted) after.insert(static_cast<std::size_t>(at), 1, c.unit);
        EXPECT_EQ(field.GetText(), after);
    }
}

struct TypedCase {
    const char* name;
    const char* field;
    std::u16string_view typed;  // one unit at a time, at the end
    std::u16string_view kept;
};

// Whole words typed through the filter. A refused unit is skipped and the next one is judged
// against what was kept: in the last row the 6, the comma and the full stop drop out while the
// hyphen and the space stay. A mark that is refused at the start does not stop the letters after
// it.
TEST(UserInfo, HindiNamesAndCitiesKeepTheirVowelSigns) {
    const TypedCase cases[] = {
        {"conjunct, vowel signs and a space", "Name", u"प्रिया शर्मा", u"प्रिया शर्मा"},
        {"virama across a space", "City", u"नई दिल्ली", u"नई दिल्ली"},
        {"anusvara after a vowel sign", "City", u"मुंबई", u"मुंबई"},
        {"nukta, then a vowel sign", "Name", u"ज़ैनब", u"ज़ैनब"},
        {"candrabindu and visarga", "City", u"गाँव दुःख", u"गाँव दुःख"},
        {"Latin letters with combining accents", "Name", u"Rene\u0301e O'Brien",
         u"Rene\u0301e O'Brien"},
        {"a vowel sign first", "Name", u"\u093Eअनु", u"अनु"},
        {"a virama after a space", "Name", u"राम \u094Dसिंह", u"राम सिंह"},
        {"a vowel sign after a hyphen", "City", u"पुणे-\u093Fनगर", u"पुणे-नगर"},
        {"digits and punctuation still out", "City", u"दिल्ली-6, भारत.", u"दिल्ली- भारत"},
    };
    const auto bundle = FormBundle();
    const Form form(bundle);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Typing adds to the end, so the text of the case before has to go first.
        form.Field(c.field).SetText(Text());
        form.Type(c.field, c.typed);
        EXPECT_EQ(form.Field(c.field).GetText(), c.kept);
    }
}

// One change to one field and the state of the whole form after it. The steps build on each other,
// so a step that is moved, added or removed alters what the later ones must expect.
struct Step {
    const char* name;
    const char* field;
    std::u16string_view typed;  // empty: one backspace of `erase` units
    int erase;
    std::u16string_view text;  // the field's text afterwards
    std::u16string_view mobileStatus, nameStatus, cityStatus;
    Color mobileColor, nameColor, cityColor;
    bool proceed;
};

// The form's built-in words, which it shows where the scene gives none. They are compared exactly,
// so a change of wording there needs the same change here.
constexpr std::u16string_view NoMobile = u"Please enter mobile number";
constexpr std::u16string_view ShortMobile = u"Mobile number must be 10 digits";
constexpr std::u16string_view GoodMobile = u"Valid mobile number";
constexpr std::u16string_view NoName = u"Please enter your name";
constexpr std::u16string_view GoodName = u"Valid name";
constexpr std::u16string_view NoCity = u"Please enter your city";
constexpr std::u16string_view GoodCity = u"Valid city";

TEST(UserInfo, EveryChangeRefreshesAllThreeStatusLinesAndTheProceedButton) {
    // A single letter in the name already turns the mobile and city lines red, as any change
    // refreshes all three. Proceed needs all three to be valid at once. A field counts as filled
    // when it is not empty: two spaces make a valid city. The mobile number is valid at ten units
    // whatever the script, so nine ASCII digits and one Devanagari digit pass. Erasing 5 units
    // from the one-letter name empties it.
    const Step steps[] = {
        {"first letter of the name", "Name", u"K", 0, u"K", NoMobile, GoodName, NoCity, Red, Green,
         Red, false},
        {"nine digits", "MobileNumber", u"987654321", 0, u"987654321", ShortMobile, GoodName,
         NoCity, Red, Green, Red, false},
        {"city of spaces", "City", u"  ", 0, u"  ", ShortMobile, GoodName, GoodCity, Red, Green,
         Green, false},
        {"tenth digit completes", "MobileNumber", u"0", 0, u"9876543210", GoodMobile, GoodName,
         GoodCity, Green, Green, Green, true},
        {"eleventh digit refused", "MobileNumber", u"5", 0, u"9876543210", GoodMobile, GoodName,
         GoodCity, Green, Green, Green, true},
        {"one digit deleted", "MobileNumber", u"", 1, u"987654321", ShortMobile, GoodName, GoodCity,
         Red, Green, Green, false},
        {"a Devanagari digit again", "MobileNumber", u"\u0966", 0, u"987654321\u0966", GoodMobile,
         GoodName, GoodCity, Green, Green, Green, true},
        {"name erased, more than it holds", "Name", u"", 5, u"", GoodMobile, NoName, GoodCity,
         Green, Red, Green, false},
        {"Hindi name keeps its vowel sign", "Name", u"\u0915\u092E\u0932\u093E", 0,
         u"\u0915\u092E\u0932\u093E", GoodMobile, GoodName, GoodCity, Green, Green, Green, true},
        {"city erased", "City", u"", 2, u"", GoodMobile, GoodName, NoCity, Green, Green, Red,
         false},
        {"mobile erased", "MobileNumber", u"", 10, u"", NoMobile, GoodName, NoCity, Red, Green, Red,
         false},
    };
    const auto bundle = FormBundle();
    const Form form(bundle);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // An empty `typed` selects the backspace; `erase` is read only then, and is 0 in the other
        // rows.
        if (s.typed.empty())
            form.Field(s.field).Backspace(s.erase);
        else
            form.Type(s.field, s.typed);
        // The text is checked before the labels, so a failure shows whether the field or the
        // status went wrong.
        EXPECT_EQ(form.Field(s.field).GetText(), s.text);
        EXPECT_EQ(form.Status("MobileNumber").GetText(), s.mobileStatus);
        EXPECT_EQ(form.Status("Name").GetText(), s.nameStatus);
        EXPECT_EQ(form.Status("City").GetText(), s.cityStatus);
        EXPECT_EQ(form.Status("MobileNumber").GetColor(), s.mobileColor);
        EXPECT_EQ(form.Status("Name").GetColor(), s.nameColor);
        EXPECT_EQ(form.Status("City").GetColor(), s.cityColor);
        EXPECT_EQ(form.Proceed(), s.proceed);
    }
}

// A label the form was not given keeps its "?", and Proceed is enabled all the same, so the checks
// themselves do not depend on there being a label to write to.
TEST(UserInfo, StatusLabelsLeftUnsetAreSkipped) {
    const struct {
        const char* name;
        Labels labels;
    } cases[] = {
        {"no labels", {false, false, false}},
        {"only the name's", {false, true, false}},
        {"all but the city's", {true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bundle = FormBundle(c.labels);
        const Form form(bundle);
        form.Type("Name", u"Asha");
        // Ten zeros are enough: the digits are counted, not judged as a number.
        form.Type("MobileNumber", u"0000000000");
        form.Type("City", u"Pune");
        EXPECT_TRUE(form.Proceed());
        const struct {
            const char* field;
            bool set;
            std::u16string_view status;
        } shown[] = {{"MobileNumber", c.labels.mobile, GoodMobile},
                     {"Name", c.labels.name, GoodName},
                     {"City", c.labels.city, GoodCity}};
        // Labels that were set must show the valid line; the others must still hold the text from
        // the scene.
        for (const auto& label : shown)
            EXPECT_EQ(form.Status(label.field).GetText(), label.set ? label.status : u"?")
                << label.field;
    }
}

// A scene may give its status lines colours of its own for the same two meanings; one it leaves
// out stays red or green.
TEST(UserInfo, TheScenesColoursForTheStatusLinesTakeThePlaceOfRedAndGreen) {
    // The same numbers as in the JSON rows below, and they are compared exactly, so change both
    // together.
    constexpr Color DarkGreen{0.05f, 0.45f, 0.15f, 1};
    constexpr Color DarkRed{0.75f, 0.1f, 0.1f, 1};
    const struct {
        const char* name;
        json colours;
        Color valid, invalid;
    } cases[] = {
        {"none given", json::object(), Green, Red},
        {"both",
         {{"validColor", {0.05, 0.45, 0.15, 1}}, {"invalidColor", {0.75, 0.1, 0.1, 1}}},
         DarkGreen,
         DarkRed},
        {"only the valid one", {{"validColor", {0.05, 0.45, 0.15, 1}}}, DarkGreen, Red},
        {"only the invalid one", {{"invalidColor", {0.75, 0.1, 0.1, 1}}}, Green, DarkRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bundle = FormBundle({}, nullptr, c.colours);
        const Form form(bundle);
        form.Type("Name", u"Asha");
        // Five digits are too few, so this line takes the invalid colour. The city, still empty,
        // takes it too, which covers both the short and the missing case; five more digits and a
        // city then turn both to the valid colour.
        form.Type("MobileNumber", u"98765");
        EXPECT_EQ(form.Status("Name").GetText(), GoodName);
        EXPECT_EQ(form.Status("Name").GetColor(), c.valid);
        EXPECT_EQ(form.Status("MobileNumber").GetText(), ShortMobile);
        EXPECT_EQ(form.Status("MobileNumber").GetColor(), c.invalid);
        EXPECT_EQ(form.Status("City").GetText(), NoCity);
        EXPECT_EQ(form.Status("City").GetColor(), c.invalid);
        form.Type("MobileNumber", u"43210");
        form.Type("City", u"Pune");
        EXPECT_EQ(form.Status("MobileNumber").GetColor(), c.valid);
        EXPECT_EQ(form.Status("City").GetColor(), c.valid);
    }
}

// A scene may say each status line in words of its own (the bundled forms: both languages); a
// line it leaves out keeps the form's own words.
TEST(UserInfo, TheScenesWordsForTheStatusLinesTakeThePlaceOfTheFormsOwn) {
    // The text for a valid city is left out on purpose: it is the one line that must fall back to
    // the form's own words at the end.
    const json words{
        {"nameMissingText", "अपना नाम लिखें"},           {"nameValidText", "नाम सही है"},
        {"mobileNumberMissingText", "मोबाइल नंबर लिखें"}, {"mobileNumberShortText", "10 अंक चाहिए"},
        {"mobileNumberValidText", "मोबाइल नंबर सही है"}, {"cityMissingText", "अपना शहर लिखें"}};
    const auto bundle = FormBundle({}, nullptr, words);
    const Form form(bundle);
    // This one entry fills all three lines, so the missing texts for name and city can be read
    // before either is touched.
    form.Type("MobileNumber", u"98765");
    EXPECT_EQ(form.Status("Name").GetText(), FromUtf8("अपना नाम लिखें"));
    EXPECT_EQ(form.Status("MobileNumber").GetText(), FromUtf8("10 अंक चाहिए"));
    EXPECT_EQ(form.Status("MobileNumber").GetColor(), Red);
    EXPECT_EQ(form.Status("City").GetText(), FromUtf8("अपना शहर लिखें"));
    form.Type("Name", u"Asha");
    // Added to the five digits already there, this makes ten, and the line goes from the short
    // text to the valid one.
    form.Type("MobileNumber", u"43210");
    form.Type("City", u"Pune");
    EXPECT_EQ(form.Status("Name").GetText(), FromUtf8("नाम सही है"));
    EXPECT_EQ(form.Status("MobileNumber").GetText(), FromUtf8("मोबाइल नंबर सही है"));
    EXPECT_EQ(form.Status("MobileNumber").GetColor(), Green);
    // Left out: the form's own words.
    EXPECT_EQ(form.Status("City").GetText(), GoodCity);
    // Emptying the field brings up the third mobile text, the missing one, which has not been
    // shown so far.
    form.Field("MobileNumber").Backspace(10);
    EXPECT_EQ(form.Status("MobileNumber").GetText(), FromUtf8("मोबाइल नंबर लिखें"));
}

struct SendCase {
    const char* name;
    const char* url;  // in scene data; none: the configured endpoint
    std::u16string_view nameText, mobile, city;
    // The URL, a space and the form body, laid out as the app's log writes a post. The test cuts
    // the URL out at the first space, so the URL itself must hold none.
    const char* posted;
};

TEST(UserInfo, SendPostsTheThreeFieldsInOrderAsTheyStand) {
    const SendCase cases[] = {
        {"configured endpoint", nullptr, u"Asha", u"9876543210", u"Pune",
         "https://forms.invalid/registration/formResponse "
         "entry.1727867207=Asha&entry.366137117=9876543210&entry.1220370527=Pune"},
        {"scene's endpoint, untrimmed Hindi", "https://example.org/r/formResponse",
         u" \u0915\u092E\u0932 O'Neil", u"\u0966\u0967", u"Alwar-Nagar ",
         "https://example.org/r/formResponse "
         "entry.1727867207=+%E0%A4%95%E0%A4%AE%E0%A4%B2+O%27Neil"
         "&entry.366137117=%E0%A5%A6%E0%A5%A7&entry.1220370527=Alwar-Nagar+"},
        {"empty form", nullptr, u"", u"", u"",
         "https://forms.invalid/registration/formResponse "
         "entry.1727867207=&entry.366137117=&entry.1220370527="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bundle = FormBundle({}, c.url);
        Form form(bundle);
        form.Field("Name").SetText(Text(c.nameText));
        form.Field("MobileNumber").SetText(Text(c.mobile));
        form.Field("City").SetText(Text(c.city));
        // Whatever the app has logged up to here is kept as a prefix, so the checks below cover
        // exactly the lines that Send adds.
        const std::string before = form.app.Lines();
        form.app.Call("Form", "Send");
        const std::string post = std::string("1 http post ") + c.posted + "\n";
        // Checked before any further frame runs, so a post put off to a later frame would fail
        // here.
        EXPECT_EQ(form.app.Lines(), before + post) << "posted before Send returns";
        form.app.Call("Form", "Send");
        // The outcomes are logged only once frames run, so both posts come before both results.
        // Network access is not switched on for this app, and the expected outcome is a failure
        // for each.
        form.app.Frames();
        const std::string url = std::string(c.posted).substr(0, std::string(c.posted).find(' '));
        EXPECT_EQ(form.app.Lines(), before + post + post + "2 http done " + url +
                                        " failed\n2 http done " + url + " failed\n")
            << "each press posts once, and nothing follows the outcome";
    }
}

// Over a real connection: the status lines and the body a web form receives carry the names whole.
TEST(UserInfo, AWholeHindiNameReachesTheStatusLineAndTheWebForm) {
    // The server has to exist before the bundle, because its URL is written into the scene.
    test::LoopbackServer server;
    const std::string url = server.Url();
    const auto bundle = FormBundle({}, url.c_str());
    test::TestAppOptions options;
    // Needed for the request to reach the server; the other tests leave it at its default.
    options.network = true;
    Form form(bundle, std::move(options));
    form.Type("Name", u"प्रिया शर्मा");
    form.Type("MobileNumber", u"9876543210");
    form.Type("City", u"मुंबई");
    EXPECT_EQ(form.Status("Name").GetText(), GoodName);
    EXPECT_EQ(form.Status("Name").GetColor(), Green);
    EXPECT_EQ(form.Status("City").GetText(), GoodCity);
    EXPECT_EQ(form.Status("City").GetColor(), Green);
    EXPECT_TRUE(form.Proceed());

    form.app.Call("Form", "Send");
    // The request finishes over later frames, so they run until none is in flight. ASSERT ends the
    // test here if the wait does not return a number above 0, as the checks below would have
    // nothing to read.
    ASSERT_GT(test::RunFramesUntil([&] { form.app.Frames(); },
                                   [&] { return form.app.http.InFlight() == 0; }),
              0);
    // The requests are read once the server has stopped, so the list is final.
    server.Stop();
    const auto received = server.Requests();
    // ASSERT, because received[0] is read below; the count also shows that one call to Send makes
    // one request.
    ASSERT_EQ(received.size(), 1u);
    // Every Devanagari unit takes three bytes, so the five units of the city give fifteen escapes.
    // A lost vowel sign or virama would show up as three missing ones.
    const std::string body =
        "entry.1727867207=%E0%A4%AA%E0%A5%8D%E0%A4%B0%E0%A4%BF%E0%A4%AF%E0%A4%BE+"
        "%E0%A4%B6%E0%A4%B0%E0%A5%8D%E0%A4%AE%E0%A4%BE&entry.366137117=9876543210"
        "&entry.1220370527=%E0%A4%AE%E0%A5%81%E0%A4%82%E0%A4%AC%E0%A4%88";
    EXPECT_EQ(received[0].body, body);
    // The decoded values are checked besides the raw body. A missing key gives "(none)", so it
    // fails as a readable mismatch instead of dereferencing end().
    const auto param = [&](const char* key) {
        const auto found = received[0].params.find(key);
        return found == received[0].params.end() ? std::string("(none)") : found->second;
    };
    EXPECT_EQ(param("entry.1727867207"), "प्रिया शर्मा");
    EXPECT_EQ(param("entry.1220370527"), "मुंबई");
    // Searched for rather than compared whole, since the log holds other text around it.
    EXPECT_NE(form.app.Lines().find("http post " + url + " " + body + "\n"), std::string::npos)
        << form.app.Lines();
    EXPECT_NE(form.app.Lines().find("http done " + url + " 200\n"), std::string::npos)
        << form.app.Lines();
}

}  // namespace
}  // namespace arbook
