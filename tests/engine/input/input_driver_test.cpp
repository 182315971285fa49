/*
 * Checks that input handed to an InputDriver waits for the input step of the next frame and then
 * reaches its widget. The tests build a small scene bundle, start a TestApp on it, queue
 * operations through a driver bound to the app's engine, and compare widget state after app.Frames
 * has advanced the engine. Key presses follow an extra rule, a pause of half a second of frame
 * time after a scene appears, which mouse clicks do not share.
 */
#include "engine/input/InputDriver.h"

#include <gtest/gtest.h>

#include "core/InputField.h"
#include "core/Widgets.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

using nlohmann::json;

// Print is a child of Page, so tests look it up as "Page/Print", and destroying Page takes it
// along. The bundle comes back by value, so a test can add a scene of its own without affecting
// the others.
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
    // The refused case runs like this: "90" with the caret at 1 takes '1' and becomes "910" with
    // the caret at 2, 'x' is refused and moves nothing, and '2' enters at 2 to give "9120". A
    // position beyond the text counts as its end, so 99 on "ab" appends.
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

// The distance from the end is applied when a unit is delivered, not when it is queued. "ad"
// becomes "abd", then "abcd", then "abcdx". Positions fixed at queueing time from the old length
// of 2 would be 1, 1 and 2, and would give "acxbd".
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
    // The 2 is a number of units taken from the end, not a caret position: "abc" loses 'c' and
    // 'b'.
    driver.Backspace(*field, 2);
    driver.Click(*button);
    driver.Cover(*print);
    app.Frames(1);
    EXPECT_EQ(field->GetText(), u"a");
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(print->IsPressed());

    driver.Uncover(*print);
    button->SetInteractable(false);
    driver.Click(*button);
    app.Frames(1);
    EXPECT_FALSE(print->IsPressed());
    EXPECT_EQ(clicks, 1) << "a disabled button takes no click";

    app.Frames(30);  // a new screen takes no key in its first half second
    driver.KeyDown(Key::Space);
    app.Frames(1);
    EXPECT_TRUE(app.engine->Input().KeyDown(Key::Space));
    // No key release is sent. A press reads as down for the one frame that delivered it and is
    // gone after the next.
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
    EXPECT_EQ(page->Pose(), seen);
}

// The pause is measured in summed frame time, not in frames: 29/60 s is too short and 30/60 s is
// enough, while a single frame of 0.6 s ends it at once.
TEST(InputDriver, ANewScreenTakesNoKeyInItsFirstHalfSecondOfFrameTimeButTakesTheMouse) {
    test::TestBundle bundle = Bundle();
    // The second scene has a "Go" button too, so the click check at the end of the loop works
    // whichever scene is loaded last.
    bundle.Scene("Next", json::array({{{"name", "Go"}, {"components", {{{"type", "Button"}}}}}}));
    struct Case {
        const char* name;
        float frameTime;
        int frames;  // run after the screen's load, before the key
        bool taken;
    };
    const Case cases[] = {
        {"the frame of the load", 1.0f / 60, 0, false},
        {"29 frames at 60 a second", 1.0f / 60, 29, false},
        {"30 frames at 60 a second", 1.0f / 60, 30, true},
        {"a long frame", 0.6f, 1, true},
        // 0.02 as a float is a hair under 0.02: 25 of them are as good as half a second.
        {"24 fiftieths", 0.02f, 24, false},
        {"25 fiftieths", 0.02f, 25, true},
    };
    for (const bool afterLoad : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (afterLoad ? ", after a load" : ""));
            test::TestApp app(bundle.Path());
            InputDriver driver(*app.engine);
            if (afterLoad) {
                // 40 frames outlast the pause of the first scene, so a refused key further down
                // can only be due to the load of "Next".
                app.Frames(40);
                app.engine->Scenes().LoadScene(u"Next");
                app.Frames(1);
                ASSERT_EQ(app.ActiveScene(), "Next");
                // The frame that performs the load counts as the scene's frame zero, so no time
                // has passed for the new scene yet.
                EXPECT_EQ(app.engine->SceneFrame(), app.engine->Frame());
            }
            // Set only after the load, so that the case's frame time applies to the frames counted
            // for the new scene.
            app.engine->SetFrameTime(c.frameTime);
            app.Frames(c.frames);
            // The answer is fixed by the time passed before the key's own frame. With 29 frames
            // run, the key is delivered in the 30th and is still refused.
            EXPECT_EQ(driver.TakesKeys(), c.taken);
            driver.KeyDown(Key::Space);
            driver.KeyDown(Key::Escape);
            app.Frames(1);
            EXPECT_EQ(app.engine->Input().KeyDown(Key::Space), c.taken);
            EXPECT_EQ(app.engine->Input().KeyDown(Key::Escape), c.taken);

            // A load starts the pause again; the mouse is never held back.
            app.engine->Scenes().LoadScene(afterLoad ? u"Main" : u"Next");
            app.Frames(1);
            // Holds for the 0.6 s case as well: the length of the frame that performs the load
            // does not count towards the new scene's pause.
            EXPECT_FALSE(driver.TakesKeys());
            int clicks = 0;
            // Looked up after the load, because the previous scene's button went away with that
            // scene.
            auto* go = app.Find("Go")->GetComponent<Button>();
            go->AddClickHandler([&clicks] { ++clicks; });
            driver.Click(*go);
            app.Frames(1);
            EXPECT_EQ(clicks, 1);
        }
    }
}

// Operations are queued for a field and for a nested virtual button, and both are destroyed before
// the frame that would deliver them. The frame has to drop the queued input instead of reaching
// for components that are gone.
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
