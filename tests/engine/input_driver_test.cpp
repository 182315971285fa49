/*
 * Exercises the path from an InputDriver call to the widget it names. Input is queued on the
 * driver, app.Frames runs the engine's input step, and the widget's state is read afterwards. A
 * test therefore needs a frame between an operation and the check of its effect. The scene objects
 * come from one shared bundle layout, while the app and driver are created anew for each test.
 */
#include "engine/input/InputDriver.h"

#include <gtest/gtest.h>

#include "core/InputField.h"
#include "core/Widgets.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

using nlohmann::json;

// One object for each kind of widget the driver is used on: a field, a button, and an image target
// with a virtual button as its child, found under "Page/Print".
test::TestBundle Bundle() {
    test::TestBundle bundle;
    bundle.Scene(
        "Main",
        json::array({
            {{"name", "Field"}, {"components", {{{"type", "InputField"}}}}},
            {{"name", "Go"}, {"components", {{{"type", "Button"}}}}},
            {{"name", "Page"},
             {"components", {{{"type", "ImageTarget"}}}},
             {"children",
              {{{"name", "Print"},
                {"components", {{{"type", "VirtualButton"}, {"area", {0.1, 0.2, 0.3}}}}}}}}},
        }));
    return bundle;
}

TEST(InputDriver, TypedUnitsEnterAtTheCaretThroughTheFilterInTheNextFrame) {
    struct Case {
        const char* name;
        const char16_t* start;
        ContentType type;
        const char16_t* typed;
        int position;
        const char16_t* expected;
    };
    // Units go in one by one, and the caret advances only past those the content type accepts. For
    // "90" at caret 1, '1' gives "910", 'x' is dropped, and '2' lands at 2 for "9120". Position 99
    // on a text of two units is treated as 2.
    const Case cases[] = {
        {"at the end", u"ab", ContentType::Standard, u"cd", 2, u"abcd"},
        {"in the middle", u"ad", ContentType::Standard, u"bc", 1, u"abcd"},
        {"at the start", u"cd", ContentType::Standard, u"ab", 0, u"abcd"},
        // A refused unit leaves the caret where it was for the next one.
        {"refused units keep the caret", u"90", ContentType::IntegerNumber, u"1x2", 1, u"9120"},
        {"past the end", u"ab", ContentType::Standard, u"c", 99, u"abc"},
        // A Hindi name's conjunct: consonant, virama, consonant, in order.
        {"devanagari units in order", u"\u0915", ContentType::Standard, u"\u094D\u0937", 1,
         u"\u0915\u094D\u0937"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bundle, app and field are rebuilt for every case, so no text or content type carries
        // over.
        const test::TestBundle bundle = Bundle();
        test::TestApp app(bundle.Path());
        app.Frames(1);
        auto* field = app.Find("Field")->GetComponent<InputField>();
        field->SetText(c.start);
        field->SetContentType(c.type);
        InputDriver driver(*app.engine);
        driver.Type(*field, c.typed, c.position);
        EXPECT_EQ(field->GetText(), Text(c.start)) << "typed before the input step";
        app.Frames(1);
        EXPECT_EQ(field->GetText(), Text(c.expected));
    }
}

// Keys queued in one frame have to respect those queued before them. Counting from the end at
// delivery does that: one before the end of "ad" gives "abd", one before the end of "abd" gives
// "abcd", and zero before the end appends 'x'.
TEST(InputDriver, UnitsTypedBeforeTheEndKeepTheirPlaceBehindInputNotYetDelivered) {
    const test::TestBundle bundle = Bundle();
    test::TestApp app(bundle.Path());
    app.Frames(1);
    auto* field = app.Find("Field")->GetComponent<InputField>();
    field->SetText(u"ad");
    InputDriver driver(*app.engine);
    // Three keys within one frame, the caret one unit before the end.
    driver.TypeBeforeEnd(*field, u"b", 1);
    driver.TypeBeforeEnd(*field, u"c", 1);
    driver.TypeBeforeEnd(*field, u"x", 0);
    app.Frames(1);
    EXPECT_EQ(field->GetText(), u"abcdx");
}

TEST(InputDriver, EachOperationReachesItsWidget) {
    const test::TestBundle bundle = Bundle();
    test::TestApp app(bundle.Path());
    app.Frames(1);
    InputDriver driver(*app.engine);
    auto* field = app.Find("Field")->GetComponent<InputField>();
    auto* button = app.Find("Go")->GetComponent<Button>();
    auto* page = app.Find("Page")->GetComponent<ImageTarget>();
    auto* print = app.Find("Page/Print")->GetComponent<VirtualButton>();
    int clicks = 0;
    button->AddClickHandler([&clicks] { ++clicks; });

    field->SetText(u"abc");
    // Removes two units from the end, leaving "a".
    driver.Backspace(*field, 2);
    driver.Click(*button);
    driver.Cover(*print);
    app.Frames(1);
    EXPECT_EQ(field->GetText(), u"a");
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(print->IsPressed());

    driver.Uncover(*print);
    // The button is disabled before the click is queued, so the count has to stay at the 1 reached
    // earlier.
    button->SetInteractable(false);
    driver.Click(*button);
    app.Frames(1);
    EXPECT_FALSE(print->IsPressed());
    EXPECT_EQ(clicks, 1) << "a disabled button takes no click";

    driver.KeyDown(Key::Space);
    app.Frames(1);
    EXPECT_TRUE(app.engine->Input().KeyDown(Key::Space));
    // The press lasts a single frame and ends by itself, without a release being sent.
    app.Frames(1);
    EXPECT_FALSE(app.engine->Input().KeyDown(Key::Space));

    TargetPose seen;
    seen.homography = {2, 0, 10, 0, 2, 20, 0, 0, 1};
    seen.camera[3] = 0.5f;
    driver.Report(*page, TargetStatus::Tracked, seen);
    app.Frames(1);
    EXPECT_EQ(page->Status(), TargetStatus::Tracked);
    EXPECT_EQ(page->Pose(), seen);
    // A report without a pose (the script's) keeps the last pose seen.
    page->Report(TargetStatus::Limited);
    // The change of status alone must not clear the homography or the camera values reported with
    // Tracked.
    EXPECT_EQ(page->Pose(), seen);
}

// Input can still be waiting when its widget is destroyed, either directly, as the field is, or
// through its parent, as Print is through Page. Running the frame then has to discard that input
// without touching the destroyed components.
TEST(InputDriver, InputForAWidgetDestroyedBeforeTheInputStepGoesWithIt) {
    const test::TestBundle bundle = Bundle();
    test::TestApp app(bundle.Path());
    app.Frames(1);
    InputDriver driver(*app.engine);
    Object* fieldObject = app.Find("Field");
    driver.Type(*fieldObject->GetComponent<InputField>(), u"x", 0);
    driver.Cover(*app.Find("Page/Print")->GetComponent<VirtualButton>());
    fieldObject->Destroy();
    app.Find("Page")->Destroy();
    app.Frames(1);
    EXPECT_EQ(app.Find("Field"), nullptr);
}

}  // namespace
}  // namespace arbook
