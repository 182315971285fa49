// The turning behaviours of the anatomy models, and the Euler convention they lean on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Tracking.h"
#include "core/Widgets.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

using nlohmann::json;

// Exact in binary, so elapsed times add up without rounding and durations end on known frames.
constexpr float kFrame = 0.125f;
// Angles are floats that have been converted to an orientation and back, so exact equality would
// be too strict. The figure bounds each of the three angles on its own, not their sum.
constexpr double kTolerance = 1e-3;  // degrees

// Measures the shorter way round the circle, so readings on either side of 0 count as close. For
// 359.9996 and 0.0002, fmod leaves 359.9994 and the min turns that into 0.0006, which is within
// kTolerance.
double AngleGap(double a, double b) {
    const double gap = std::fmod(std::abs(a - b), 360.0);
    return std::min(gap, 360.0 - gap);
}

::testing::AssertionResult SameAngles(Vec3 actual, Vec3 expected) {
    // Compares angle by angle, not orientation by orientation: {120, 10, 20} and {60, 190, 200}
    // stand for the same orientation but fail here. Expected values must therefore be written in
    // the form that EulerAngles gives back.
    if (AngleGap(actual.x, expected.x) <= kTolerance &&
        AngleGap(actual.y, expected.y) <= kTolerance &&
        AngleGap(actual.z, expected.z) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "angles (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Gives the array form that scene data uses both for an object's own rotation and for the rotation
// field of RotateOnTarget.
json Angles(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// One scene, "Main", with the frame time set to kFrame from the first frame on.
class Stage {
  public:
    // The order matters: the scene has to be in the bundle before the app is made from its path,
    // and the frame time has to be set before a test runs its first frame.
    explicit Stage(const json& objects) {
        bundle_.Scene("Main", objects);
        app_ = std::make_unique<test::TestApp>(bundle_.Path());
        app_->engine->SetFrameTime(kFrame);
    }
    test::TestApp& App() { return *app_; }
    // Get dereferences what Find returns without looking at it, so tests assert Has on a path
    // before they call Get.
    bool Has(const std::string& path) const { return app_->Find(path) != nullptr; }
    Object& Get(const std::string& path) const { return *app_->Find(path); }

  private:
    // Declared before app_ so that it is destroyed after it: the app never outlives the bundle it
    // was opened from.
    test::TestBundle bundle_;
    std::unique_ptr<test::TestApp> app_;
};

// ---------------------------------------------------------------------------------------------
// The Euler convention, through the object operations the components use.

TEST(EulerConvention, AnglesReadBackWithXWithinAQuarterTurnOfLevel) {
    struct Case {
        const char* name;
        Vec3 set, read;
    };
    // The folded rows follow from X being kept out of the range between 90 and 270. For {120, 10,
    // 20}, X becomes 180 - 120 = 60 while Y and Z each gain 180. For {200, 0, 0}, 180 - 200 = -20,
    // which reads as 340, and Y and Z read 180.
    const Case cases[] = {
        {"level", {0, 0, 0}, {0, 0, 0}},
        {"each angle its own", {30, 45, 60}, {30, 45, 60}},
        {"negative angles come back in 0..360", {-30, -45, -60}, {330, 315, 300}},
        {"X just under a quarter turn", {80, 10, 20}, {80, 10, 20}},
        {"X past 90 folds back, Y and Z half a turn on", {120, 10, 20}, {60, 190, 200}},
        {"X past 180 folds into 270..360", {200, 0, 0}, {340, 180, 180}},
        {"X in 270..360 stays", {300, 10, 20}, {300, 10, 20}},
    };
    // Under a turned parent: the angles are the world orientation's.
    Stage stage(json::array(
        {{{"name", "Stand"}, {"rotation", {0, 30, 45}}, {"children", {{{"name", "Model"}}}}}}));
    ASSERT_TRUE(stage.Has("Stand/Model"));
    Object& model = stage.Get("Stand/Model");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One object serves all rows. This sets the whole orientation, so nothing carries over
        // from the row before.
        model.SetEulerAngles(c.set);
        const Vec3 read = model.EulerAngles();
        EXPECT_TRUE(SameAngles(read, c.read));
        // SameAngles cannot tell -30 from 330, because AngleGap takes them as equal. The range of
        // the raw values needs its own check.
        for (const float angle : {read.x, read.y, read.z}) {
            EXPECT_GE(angle, 0.0f);
            EXPECT_LT(angle, 360.0f);
        }
        // Both ends are allowed: 90 and 270 are straight down and straight up, the limits of X
        // before it folds.
        EXPECT_TRUE(read.x <= 90 || read.x >= 270) << read.x;
    }
}

// Rotate composes with the present orientation instead of adding to three numbers. In the second
// row the object has made a quarter turn about Y, so a turn about the world's X would run along
// its own Z axis and change Z; the expected {30, 90, 0} shows that the object's own X was used.
TEST(EulerConvention, RotateTurnsAboutTheObjectsOwnAxesAfterItsOrientation) {
    struct Case {
        const char* name;
        Vec3 start, turn, read;
    };
    const Case cases[] = {
        // Y about the world, then X and Z about the turned axes: the order the angles stand for.
        {"from level, one turn is the angles themselves", {0, 0, 0}, {20, 50, 70}, {20, 50, 70}},
        {"own X after a quarter turn about Y", {0, 90, 0}, {30, 0, 0}, {30, 90, 0}},
        {"own Z after Y and X", {30, 90, 0}, {0, 0, 40}, {30, 90, 40}},
        {"own X adds to X when Y and Z are zero", {10, 0, 0}, {25, 0, 0}, {35, 0, 0}},
    };
    // The turned parent keeps the parent's axes apart from the world's, so a mix-up between local
    // and world orientation changes the angles read back.
    Stage stage(json::array(
        {{{"name", "Stand"}, {"rotation", {0, 30, 45}}, {"children", {{{"name", "Model"}}}}}}));
    ASSERT_TRUE(stage.Has("Stand/Model"));
    Object& model = stage.Get("Stand/Model");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.SetEulerAngles(c.start);
        model.Rotate(c.turn);
        EXPECT_TRUE(SameAngles(model.EulerAngles(), c.read));
    }
}

// ---------------------------------------------------------------------------------------------
// RotateForSecondsScript

json Spinner(Vec3 start, float speed, float duration) {
    // Speed is in degrees per second, so callers that think in degrees per frame divide by kFrame
    // first.
    return json::array({{{"name", "Model"},
                         {"rotation", Angles(start)},
                         {"components",
                          {{{"type", "RotateForSecondsScript"},
                            {"rotationSpeed", speed},
                            {"duration", duration}}}}}});
}

TEST(RotateForSecondsScript, RaisesXFromTheFirstFrameForItsDuration) {
    struct Case {
        const char* name;
        Vec3 start;
        float degreesPerFrame, duration;
        // Runs past the last pass on purpose: the repeated values at the end show that X has
        // stopped.
        std::vector<float> x;  // after each frame, from the first
    };
    const Case cases[] = {
        {"the pass that reaches the duration is the last",
         {0, 40, 30},
         1,
         0.5f,
         {1, 2, 3, 4, 4, 4}},
        {"the pass that crosses the duration still turns", {0, 40, 30}, 1, 0.3f, {1, 2, 3, 3, 3}},
        {"duration 0 never turns", {0, 40, 30}, 1, 0, {0, 0, 0}},
        {"a negative duration never turns", {0, 40, 30}, 1, -1, {0, 0}},
        {"X in 270..360 rises through 0",
         {300, 40, 30},
         10,
         1,
         {310, 320, 330, 340, 350, 0, 10, 20, 20}},
        {"a negative speed lowers X through 0", {20, 40, 30}, -10, 0.375f, {10, 0, 350, 350}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One degree per frame is 1 / 0.125 = 8 degrees per second.
        Stage stage(Spinner(c.start, c.degreesPerFrame / kFrame, c.duration));
        // A failed ASSERT leaves the whole test, not just this row, which is needed because Get
        // would dereference null. The app's output is added to show why the scene did not load.
        ASSERT_TRUE(stage.Has("Model")) << stage.App().Lines();
        for (std::size_t frame = 0; frame < c.x.size(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame + 1));
            stage.App().Frames();
            // Y and Z are compared with their starting values, so a turn that disturbs them fails
            // even when X is right.
            EXPECT_TRUE(
                SameAngles(stage.Get("Model").EulerAngles(), {c.x[frame], c.start.y, c.start.z}));
        }
    }
}

// An X that is read back, raised and set again cannot climb past 90, because of the folding tested
// above. From 80 in steps of 4 it goes 84, 88, then 92, which reads back as 88 again. From 0 in
// steps of 7 it reaches 84, then 91 reads as 89, and 96 reads as 84.
TEST(RotateForSecondsScript, StopsAtNinetyAndStaysWithinOneStepOfIt) {
    struct Case {
        const char* name;
        float startX, step;
    };
    const Case cases[] = {
        {"one step short of 90 sticks there", 80, 4},
        {"an uneven step rocks about 90", 0, 7},
        {"from 270..360 up through 0", 300, 25},
    };
    constexpr float kDuration = 4;  // 32 passes
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(Spinner({c.startX, 0, 0}, c.step / kFrame, kDuration));
        ASSERT_TRUE(stage.Has("Model")) << stage.App().Lines();
        bool reached = false;
        float last = 0;
        for (int frame = 1; frame <= 40; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            stage.App().Frames();
            const float x = stage.Get("Model").EulerAngles().x;
            // The band between 90 and 270 is barred from the first frame on, including the climb
            // from 300 through 0.
            EXPECT_FALSE(x > 90 + kTolerance && x < 270) << x;
            // The lower bound is one step below 90. From 300 in steps of 25, X passes 325, 350, 15
            // and 40 to reach 65, which is the edge of the band, and later 115 folds back to 65.
            const bool near = x >= 90 - c.step - kTolerance && x <= 90 + kTolerance;
            if (reached) {
                EXPECT_TRUE(near) << x;
            }
            reached = reached || near;
            // The 32nd pass falls in frame 32, so frame 34 is the first to be compared with a
            // frame that also lies after the turn. The comparison is exact because nothing should
            // move the model any more.
            if (frame > 33) {
                EXPECT_EQ(x, last) << "turned after the duration";
            }
            last = x;
        }
        // Without this, a model that never came near 90 would pass, since the check on staying
        // there applies only once it has been reached.
        EXPECT_TRUE(reached);
    }
}

// ---------------------------------------------------------------------------------------------
// RotateOnTarget

// Turns about all three own axes from a tilted start, so a turn about the wrong axes or the world's
// shows; a twin object turned by the same steps gives the expected orientation.
constexpr Vec3 kTilted{10, 20, 30};
// Tied to kTargetStep through kFrame: 8, 16 and 24 times 0.125 give 1, 2 and 3. A change to any of
// the three constants needs the others adjusted.
constexpr Vec3 kTargetRate{8, 16, 24};  // degrees per second
constexpr Vec3 kTargetStep{1, 2, 3};    // the same over one frame

// One vocabulary for the RotateOnTarget and RotateOnButton tables. Frame lets time pass, the next
// four are statuses reported to the page, and Click presses the button; the last five take no
// frame time.
enum class Act { Frame, Tracked, Extended, Limited, NoPose, Click };

struct Step {
    Act act;
    // A running total since the scene began, not the number of passes made by this step.
    int turns;  // passes of one frame's turn made so far
    // Number of frames for Frame, or of clicks for Click. Status reports are sent once whatever it
    // says.
    int repeat = 1;
};

// The model must be where the twin is after `turns` steps.
void ExpectTurned(Stage& stage, int& twinTurns, int turns, Vec3 step) {
    // Small turns about three own axes do not add up angle by angle, so the expected angles come
    // from really turning a twin. twinTurns belongs to the caller and remembers the steps the twin
    // has made: going from 4 to 6 adds two, and going from 4 to 4 adds none, so the model must
    // have stood still.
    Object& twin = stage.Get("Twin");
    for (; twinTurns < turns; ++twinTurns) twin.Rotate(step);
    EXPECT_TRUE(SameAngles(stage.Get("Model").EulerAngles(), twin.EulerAngles()));
}

json TargetScene(std::optional<float> rotationDuration) {
    json turner{{"type", "RotateOnTarget"}, {"rotation", Angles(kTargetRate)}};
    // Left out of the data when unset, so that the component's own default applies.
    if (rotationDuration) turner["rotationDuration"] = *rotationDuration;
    return json::array({{{"name", "Model"},
                         {"rotation", Angles(kTilted)},
                         {"components", {{{"type", "ImageTarget"}}, turner}}},
                        {{"name", "Twin"}, {"rotation", Angles(kTilted)}}});
}

// The flag that the row names speak of holds off a new turn while one is running. A report other
// than Tracked clears it without ending the turn, and a turn that ends clears it too, even if
// another is still under way.
TEST(RotateOnTarget, TurnsForItsDurationEachTimeThePageBecomesTracked) {
    using enum Act;
    struct Case {
        const char* name;
        std::optional<float> rotationDuration;
        std::vector<Step> steps;
    };
    // In the row with three turns, each makes 0.5 / 0.125 = 4 passes. The first makes 1, 2, 3 and
    // one of the two that lead to 6; the second starts at 4 and ends in the frame that reaches 10;
    // the third starts at 8 and ends at 12. In the last row, 5 s allow 40 passes, one in the
    // report and 39 in frames, so the 45 frames also show that it stops.
    const Case cases[] = {
        {"the first pass is made inside the report",
         0.5f,
         {{Frame, 0}, {Tracked, 1}, {Frame, 2}, {Frame, 3}, {Frame, 4}, {Frame, 4}, {Frame, 4}}},
        {"the pass that crosses the duration still turns",
         0.3f,
         {{Frame, 0}, {Tracked, 1}, {Frame, 2}, {Frame, 3}, {Frame, 3}}},
        {"tracked again is ignored until the turn has ended",
         0.5f,
         {{Frame, 0},
          {Tracked, 1},
          {Frame, 2},
          {Tracked, 2},
          {Frame, 3},
          {Frame, 4},
          {Tracked, 4},  // the last pass is made, but the routine ends only next frame
          {Frame, 4},
          {Tracked, 5},
          {Frame, 6}}},
        {"leaving tracked mid-turn lets a second turn run alongside, and a third after the first",
         0.5f,
         {{Frame, 0},
          {Tracked, 1},
          {Frame, 2},
          {Frame, 3},
          {Extended, 3},
          {Tracked, 4},
          {Frame, 6},
          {Frame, 7},  // the first ends and clears the flag while the second still runs
          {Tracked, 8},
          {Frame, 10},
          {Frame, 11},
          {Frame, 12},
          {Frame, 12}}},
        {"other statuses start nothing and clear the flag at once",
         0.5f,
         {{Frame, 0},
          {Extended, 0},
          {Limited, 0},
          {NoPose, 0},
          {Tracked, 1},
          {Limited, 1},
          {Tracked, 2},
          {Frame, 4},
          {Frame, 6},
          {Frame, 8},
          {Frame, 8}}},
        {"duration 0 turns nothing",
         0.0f,
         {{Frame, 0}, {Tracked, 0}, {Frame, 0}, {Tracked, 0}, {Frame, 0}}},
        {"a negative duration turns nothing", -1.0f, {{Frame, 0}, {Tracked, 0}, {Frame, 0}}},
        {"the duration is 5 s unless set",
         std::nullopt,
         {{Frame, 0}, {Tracked, 1}, {Frame, 40, 45}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(TargetScene(c.rotationDuration));
        ASSERT_TRUE(stage.Has("Model")) << stage.App().Lines();
        auto& target = *stage.Get("Model").GetComponent<ImageTarget>();
        int twinTurns = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            switch (step.act) {
                case Frame:
                    stage.App().Frames(step.repeat);
                    break;
                case Tracked:
                    // Listeners run before Report returns, which is why the tables expect the
                    // count to rise on the Tracked step itself.
                    target.Report(TargetStatus::Tracked);
                    break;
                case Extended:
                    target.Report(TargetStatus::ExtendedTracked);
                    break;
                case Limited:
                    target.Report(TargetStatus::Limited);
                    break;
                case NoPose:
                    target.Report(TargetStatus::NoPose);
                    break;
                case Click:
                    // This scene has no button, so a Click in the table is a mistake in the table.
                    FAIL();
            }
            // Checking after each step, reports included, tells a pass made inside the report from
            // one made in the following frame.
            ExpectTurned(stage, twinTurns, step.turns, kTargetStep);
        }
    }
}

// The page is a child of the model here, so the report comes from an object that carries no
// RotateOnTarget.
TEST(RotateOnTarget, ListensOnlyToAPageOnItsOwnObject) {
    Stage stage(json::array(
        {{{"name", "Model"},
          {"rotation", Angles(kTilted)},
          {"components", {{{"type", "RotateOnTarget"}, {"rotation", Angles(kTargetRate)}}}},
          {"children", {{{"name", "Page"}, {"components", {{{"type", "ImageTarget"}}}}}}}}}));
    ASSERT_TRUE(stage.Has("Model/Page")) << stage.App().Lines();
    // Lets the scene start before the report, as the tables above do, so that stillness afterwards
    // is not just down to reporting too early.
    stage.App().Frames();
    stage.Get("Model/Page").GetComponent<ImageTarget>()->Report(TargetStatus::Tracked);
    stage.App().Frames(3);
    EXPECT_TRUE(SameAngles(stage.Get("Model").EulerAngles(), kTilted));
    // Compares the entire output, so a warning about the absent page would fail the test.
    EXPECT_EQ(stage.App().Lines(), "0 scene Main 0\n") << "stays idle without a word";
}

// ---------------------------------------------------------------------------------------------
// RotateOnButton

json ButtonScene(std::optional<float> speed) {
    json turner{{"type", "RotateOnButton"}, {"rotateButton", "Canvas/Toggle"}};
    // Leaving the field out is what puts the default speed to the test.
    if (speed) turner["rotationSpeed"] = *speed;
    return json::array(
        {{{"name", "Model"}, {"rotation", Angles(kTilted)}, {"components", {turner}}},
         {{"name", "Twin"}, {"rotation", Angles(kTilted)}},
         {{"name", "Canvas"},
          {"children", {{{"name", "Toggle"}, {"components", {{{"type", "Button"}}}}}}}}});
}

TEST(RotateOnButton, TurnsAboutItsOwnUpAxisUntilClickedAndBackOnTheNextClick) {
    using enum Act;
    struct Case {
        const char* name;
        std::optional<float> speed;
        std::vector<Step> steps;
    };
    // In the row with repeated clicks, two leave the model turning, three stop it, four leave it
    // stopped and one more starts it again, so the frames end at 2, 2, 2 and 3 turns. In the last
    // row, a click that had been heard would have stopped the model and left the first frame at 0.
    const Case cases[] = {
        {"50 degrees a second unless set, from the first frame",
         std::nullopt,
         {{Frame, 1}, {Frame, 2}, {Frame, 3}}},
        {"a set speed, backwards", -24.0f, {{Frame, 1}, {Frame, 2}}},
        {"a click stops at once, the next resumes",
         std::nullopt,
         {{Frame, 1}, {Click, 1}, {Frame, 1}, {Frame, 1}, {Click, 1}, {Frame, 2}, {Frame, 3}}},
        {"an even number of clicks between frames leaves it as it was",
         std::nullopt,
         {{Frame, 1},
          {Click, 1, 2},
          {Frame, 2},
          {Click, 1, 3},
          {Frame, 2},
          {Click, 2, 4},
          {Frame, 2},
          {Click, 2},
          {Frame, 3}}},
        {"a click before the scene starts is not heard", std::nullopt, {{Click, 0}, {Frame, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(ButtonScene(c.speed));
        ASSERT_TRUE(stage.Has("Canvas/Toggle")) << stage.App().Lines();
        auto& button = *stage.Get("Canvas/Toggle").GetComponent<Button>();
        // The default of 50 gives 6.25 degrees per frame, and -24 gives -3. Only Y is set, and as
        // the model starts tilted, a turn about the world's up axis would not match the twin.
        const Vec3 step{0, c.speed.value_or(50) * kFrame, 0};
        int twinTurns = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            // All repeats run before the one check below, so several clicks fall between the same
            // two frames.
            for (int n = 0; n < s.repeat; ++n) {
                if (s.act == Frame)
                    stage.App().Frames();
                else
                    button.Click();
            }
            ExpectTurned(stage, twinTurns, s.turns, step);
        }
    }
}

TEST(RotateOnButton, AClickAfterTheModelIsGoneReachesNothing) {
    Stage stage(ButtonScene(std::nullopt));
    ASSERT_TRUE(stage.Has("Canvas/Toggle")) << stage.App().Lines();
    stage.App().Frames();
    // The button outlives the model it used to drive. A listener still registered after the model
    // is freed would be called on an object that no longer exists.
    stage.Get("Model").Destroy();
    stage.App().Frames();  // frees the model
    stage.Get("Canvas/Toggle").GetComponent<Button>()->Click();
    stage.App().Frames();
    EXPECT_EQ(stage.App().Lines(), "0 scene Main 0\n");
}

// ---------------------------------------------------------------------------------------------
// What scene data sees of the three types.

TEST(RotationTypes, OfferTheirSceneFieldsInOrderAndTheStartStep) {
    struct Case {
        const char* type;
        std::vector<std::string> fields;
        std::vector<bool> required;
        bool perFrame;
    };
    // Names and required flags are parallel lists in declaration order, so swapping two fields
    // fails. Only rotateButton has to be given; the other fields may be left out of scene data.
    const Case cases[] = {
        {"RotateForSecondsScript", {"rotationSpeed", "duration"}, {false, false}, false},
        {"RotateOnTarget", {"rotation", "rotationDuration"}, {false, false}, false},
        {"RotateOnButton", {"rotationSpeed", "rotateButton"}, {false, true}, true},
    };
    // Filled directly, without an app or a scene: this test is about what the types declare, not
    // how they run.
    ComponentRegistry registry;
    RegisterAppTypes(registry);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* info = registry.Find(c.type);
        ASSERT_NE(info, nullptr);
        std::vector<std::string> fields;
        std::vector<bool> required;
        for (const auto& field : info->fields) {
            fields.push_back(field.name);
            required.push_back(field.required);
        }
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(required, c.required);
        // Has to be fatal, because the next line reads the first element.
        ASSERT_EQ(info->ops.size(), 1u);
        EXPECT_EQ(info->ops[0].name, "Start");
        EXPECT_EQ(info->perFrame, c.perFrame);
    }
    // Find is dereferenced without a check here because the loop has already left the test if the
    // type was not registered.
    EXPECT_EQ(registry.Find("RotateOnButton")->Field("rotateButton")->componentType, "Button");
}

}  // namespace
}  // namespace arbook
