// The tracker's reports as the app hears them: a sequence of pictures' reports becomes each
// status change once and each press and release once, in the input step of the next frame.

#include "desktop/camera/TrackerAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Tracking.h"
#include "engine/input/InputDriver.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

using nlohmann::json;
using Status = TargetStatus;

// A printed button at x 0.8 and size 0.15; only its name and y differ between the two on the page.
json Print(const std::string& name, double y) {
    return {{"name", name},
            {"components", {{{"type", "VirtualButton"}, {"area", {0.8, y, 0.15}}}}}};
}

// Two scenes. In Main, Page comes first and Other second, so reports name them as targets 0 and 1,
// and Jaw and Nose are the first and second entries of Page's covered list. Next has a page of the
// same name but without buttons, so target 0 means a different object there.
test::TestBundle Bundle() {
    test::TestBundle bundle;
    const json page = {
        {"name", "Page"},
        {"components", {{{"type", "ImageTarget"}}}},
        {"children",
         {{{"name", "Buttons"}, {"children", {Print("Jaw", 0.2), Print("Nose", 0.5)}}}}}};
    bundle.Scene(
        "Main",
        json::array({page, {{"name", "Other"}, {"components", {{{"type", "ImageTarget"}}}}}}));
    bundle.Scene("Next",
                 json::array({{{"name", "Page"}, {"components", {{{"type", "ImageTarget"}}}}}}));
    return bundle;
}

// What the app hears, in order, as one line per event.
struct Heard {
    std::vector<std::string> lines;
    void Listen(ImageTarget& target, const std::string& name) {
        // The handlers hold this, so a Heard must stay at one address while its targets and
        // buttons can still call it. The name is copied, since the caller's string may be gone by
        // then.
        target.Subscribe([this, name](ImageTarget&, TargetStatus status) {
            lines.push_back(name + " " + std::string(TargetStatusName(status)));
        });
    }
    void Listen(VirtualButton& button, const std::string& name) {
        button.AddPressHandler([this, name](VirtualButton&) { lines.push_back("press " + name); });
        button.AddReleaseHandler(
            [this, name](VirtualButton&) { lines.push_back("release " + name); });
    }
    // Leaves the list empty, so the next step sees only its own events.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// A page seen straight on, filling the middle of a 640x480 picture.
PageReport Report(std::size_t target, Status status, std::vector<bool> covered) {
    CameraSight sight;
    // In page widths: the page's top-left corner lands at pixel (170, 30) and its top-right at
    // (300 + 170, 30) = (470, 30), which centres it across 640 pixels.
    sight.pose.homography = {300, 0, 170, 0, 300, 30, 0, 0, 1};
    // The sight goes along with any status, even NoPose or Limited, so it is left to the adapter
    // to withhold it.
    return {target, status, std::move(covered), sight};
}

// The pages number says which list of pages the reports' indices refer to; the adapter compares it
// with the number last given to Looking. The picture has a size but its pixels are never filled.
CameraShot Shot(std::uint64_t pages, std::vector<PageReport> reports) {
    CameraShot shot;
    shot.picture = QImage(640, 480, QImage::Format_RGB888);
    shot.pages = pages;
    shot.reports = std::move(reports);
    return shot;
}

class TrackerAdapterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One frame has to run before the scene's objects are looked up.
        app_.Frames(1);
        page_ = app_.Find("Page")->GetComponent<ImageTarget>();
        other_ = app_.Find("Other")->GetComponent<ImageTarget>();
        heard_.Listen(*page_, "page");
        heard_.Listen(*other_, "other");
        heard_.Listen(*app_.Find("Page/Buttons/Jaw")->GetComponent<VirtualButton>(), "jaw");
        heard_.Listen(*app_.Find("Page/Buttons/Nose")->GetComponent<VirtualButton>(), "nose");
        ASSERT_TRUE(Follow());
        // From here on shots numbered 7 count as being about the list just followed.
        adapter_.Looking(7);
    }
    // Gathers the current scene's pages and hands them to the adapter. The result tells whether
    // the list changed: true in SetUp, false when repeated, true again after another scene is
    // loaded.
    bool Follow() { return adapter_.Follow(GatherPages(app_.engine->Graph()), bundle_.Path()); }
    // The shot's reports, delivered in the next frame.
    std::vector<std::string> Apply(const CameraShot& shot) {
        // Applying a shot only queues its events in the driver; the handlers run during the frame
        // below. A line heard before that frame would mean the adapter had called the engine
        // directly.
        adapter_.Apply(shot, driver_);
        EXPECT_TRUE(heard_.lines.empty()) << "heard before the input step";
        app_.Frames(1);
        return heard_.Take();
    }

    // Members are built in this order: the app needs the bundle's path, and the driver needs the
    // app's engine.
    test::TestBundle bundle_ = Bundle();
    test::TestApp app_{bundle_.Path()};
    InputDriver driver_{*app_.engine};
    TrackerAdapter adapter_;
    // These point into the first scene, so a test that loads another one must look its page up
    // again.
    ImageTarget* page_ = nullptr;
    ImageTarget* other_ = nullptr;
    Heard heard_;
};

TEST_F(TrackerAdapterTest, TheScenesPagesAreLookedForWithTheirPicturesAndPrintedButtons) {
    const auto& pages = adapter_.Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].name, "Page");
    ASSERT_EQ(pages[0].buttons.size(), 2u);
    EXPECT_EQ(pages[0].buttons[1].name, "Nose");
    EXPECT_EQ(pages[0].buttons[1].area, ButtonArea::Square(0.8f, 0.5f, 0.15f));
    EXPECT_EQ(pages[1].name, "Other");
    EXPECT_TRUE(pages[1].buttons.empty());
    EXPECT_FALSE(Follow()) << "nothing changed";
}

TEST_F(TrackerAdapterTest, EachStatusChangeAndEachPressAndReleaseIsHeardOnce) {
    using Lines = std::vector<std::string>;
    // The steps share one app and adapter, so each starts from what the last one left, and their
    // order matters. When the hand moves to the nose, the page is Limited with the jaw still
    // pressed; {false, true} then gives the jaw's release, the page's change to tracked and the
    // nose's press, in that order. With fewer judgements, {true} speaks for the jaw alone and the
    // nose stays unpressed. Target 5 matches neither of the two pages and is passed over.
    const struct Step {
        const char* name;
        std::vector<PageReport> reports;
        Lines heard;
    } steps[] = {
        {"nothing seen", {Report(0, Status::NoPose, {false, false})}, {}},
        {"the page comes", {Report(0, Status::Tracked, {false, false})}, {"page tracked"}},
        {"still there", {Report(0, Status::Tracked, {false, false})}, {}},
        {"a hand on the jaw", {Report(0, Status::Tracked, {true, false})}, {"press jaw"}},
        {"the hand stays", {Report(0, Status::Tracked, {true, false})}, {}},
        {"predicted a moment",
         {Report(0, Status::ExtendedTracked, {true, false})},
         {"page extended_tracked"}},
        // Too oblique to tell what is covered: the buttons stay as they were.
        {"seen askew", {Report(0, Status::Limited, {false, false})}, {"page limited"}},
        {"the hand moves to the nose",
         {Report(0, Status::Tracked, {false, true})},
         {"release jaw", "page tracked", "press nose"}},
        {"the other page too",
         {Report(0, Status::Tracked, {false, true}), Report(1, Status::Tracked, {})},
         {"other tracked"}},
        // Out of sight nothing can be covered, whatever the tracker last judged.
        {"both gone",
         {Report(0, Status::NoPose, {false, true}), Report(1, Status::NoPose, {})},
         {"release nose", "page no_pose", "other no_pose"}},
        {"no reports at all", {}, {}},
        {"back with fewer judgements",
         {Report(0, Status::Tracked, {true})},
         {"page tracked", "press jaw"}},
        {"a report about no such page",
         {Report(0, Status::Tracked, {true}), Report(5, Status::Tracked, {true})},
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(Apply(Shot(7, step.reports)), step.heard);
    }
    EXPECT_EQ(page_->Status(), TargetStatus::Tracked);
}

TEST_F(TrackerAdapterTest, APageInViewHasASightAndTheEngineItsPose) {
    EXPECT_EQ(adapter_.SightOf(*page_), nullptr);
    Apply(Shot(7, {Report(0, Status::Tracked, {false, false})}));
    const CameraSight* sight = adapter_.SightOf(*page_);
    ASSERT_NE(sight, nullptr);
    EXPECT_EQ(sight->pose.homography[0], 300);
    // This shot is the one that changed the status from NoPose to Tracked, so its pose is the one
    // the engine was given.
    EXPECT_EQ(page_->Pose(), sight->pose) << "the engine keeps the pose of the change";
    EXPECT_EQ(adapter_.SightOf(*other_), nullptr);

    // The report still carries a sight, so the null below comes from the status alone.
    Apply(Shot(7, {Report(0, Status::Limited, {false, false})}));
    EXPECT_EQ(adapter_.SightOf(*page_), nullptr) << "a limited view is not drawn on";
}

TEST_F(TrackerAdapterTest, ShotsAboutTheScenesBeforeChangeNothing) {
    // Target 0 exists in the current list too; it is the number 6, not the index, that makes the
    // adapter drop this shot.
    EXPECT_EQ(Apply(Shot(6, {Report(0, Status::Tracked, {true, true})})),
              std::vector<std::string>{});
    EXPECT_EQ(page_->Status(), TargetStatus::NoPose);

    // The new scene is in place only after a frame, so Follow has to wait for it before gathering
    // pages.
    app_.engine->Scenes().LoadScene(u"Next");
    app_.Frames(1);
    EXPECT_TRUE(Follow());
    ASSERT_EQ(adapter_.Pages().size(), 1u);
    // The new scene's list has not been looked for yet: the old list's shots are dropped.
    adapter_.Apply(Shot(7, {Report(0, Status::Tracked, {true, true})}), driver_);
    app_.Frames(1);
    EXPECT_EQ(app_.Find("Page")->GetComponent<ImageTarget>()->Status(), TargetStatus::NoPose);
    // Now 8 stands for the new list, and the same kind of report that was dropped under 7 reaches
    // the new page.
    adapter_.Looking(8);
    adapter_.Apply(Shot(8, {Report(0, Status::Tracked, {})}), driver_);
    app_.Frames(1);
    EXPECT_EQ(app_.Find("Page")->GetComponent<ImageTarget>()->Status(), TargetStatus::Tracked);
}

}  // namespace
}  // namespace arbook
