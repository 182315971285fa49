// Every organ controller against the catalogue, transcribed on its own in OrganExpectations.h,
// and the mechanism's sequences on one organ.

#include <gtest/gtest.h>

#include <set>

#include "core/Audio.h"
#include "core/Tracking.h"
#include "tests/anatomy/OrganExpectations.h"
#include "tests/support/TestApp.h"
#include "tests/support/Wav.h"

namespace arbook {
namespace {

using nlohmann::json;
using test::ExpectedOrgan;

// A page with one virtual button per button field, the model's pieces, one narration each with a
// two-second clip, and the controller wired to them all.
test::TestBundle OrganBundle(const ExpectedOrgan& organ) {
    // Each piece, button and narration becomes an object of its own name, and the controller gets
    // a field of the same name holding that object's path. The piece Mandible, for example, is the
    // object Model/Mandible, and the controller's field Mandible holds "Model/Mandible".
    test::TestBundle bundle;
    json model = {{"name", "Model"}, {"children", json::array()}};
    json page = {
        {"name", "Page"}, {"components", {{{"type", "ImageTarget"}}}}, {"children", json::array()}};
    json sounds = {{"name", "Narrations"}, {"children", json::array()}};
    json controller = {{"type", std::string(organ.name)}};
    for (const auto piece : organ.pieces) {
        model["children"].push_back({{"name", std::string(piece)}});
        controller[std::string(piece)] = "Model/" + std::string(piece);
    }
    for (const auto& button : organ.buttons) {
        page["children"].push_back(
            {{"name", std::string(button.button)}, {"components", {{{"type", "VirtualButton"}}}}});
        controller[std::string(button.button)] = "Page/" + std::string(button.button);
    }
    for (const auto narration : organ.narrations) {
        const std::string clip = "audio/" + std::string(narration) + ".wav";
        // The length matters although the clip is silent: the last test counts frames against
        // these 2.0 seconds.
        test::WriteSilentWav(bundle.Path() / clip, 2.0);
        sounds["children"].push_back({{"name", std::string(narration)},
                                      {"components", {{{"type", "AudioSource"}, {"clip", clip}}}}});
        controller[std::string(narration)] = "Narrations/" + std::string(narration);
    }
    bundle.Scene(
        "AR",
        json::array({model, page, sounds, {{"name", "Organ"}, {"components", {controller}}}}));
    return bundle;
}

// One organ's page running in a test app, addressed by the short names of the expectations. A row
// is checked by taking Pieces, then calling Run, then ExpectRow, because a row states only what it
// changes.
class OrganScene {
  public:
    explicit OrganScene(const ExpectedOrgan& organ)
        : organ_(organ), bundle_(OrganBundle(organ)), app_(bundle_.Path()) {}

    test::TestApp& App() { return app_; }
    bool Visible(std::string_view piece) { return app_.Shown("Model/" + std::string(piece)); }
    AudioSource& Narration(std::string_view name) {
        return *app_.Find("Narrations/" + std::string(name))->GetComponent<AudioSource>();
    }
    VirtualButton& Button(std::string_view name) {
        return *app_.Find("Page/" + std::string(name))->GetComponent<VirtualButton>();
    }
    // Rows name a button by its handler number, not by its field, so this searches the organ's
    // list. A number that no button has throws instead of pressing a wrong one.
    VirtualButton& ButtonFor(int handler) {
        for (const auto& button : organ_.buttons)
            if (button.handler == handler) return Button(button.button);
        throw std::logic_error("no handler");
    }

    // Runs one event as the tracker or scene data would deliver it.
    void Run(std::string_view event) {
        if (event == "Start") {
            // Start is not called as an operation here: running a frame lets the runtime start the
            // component itself. Calling it as well would register the button handlers a second
            // time, as the repeated-start test shows.
            app_.Frames();
        } else if (event == "Stop") {
            app_.Call("Organ", "Stop");
        } else if (event.starts_with("Press ")) {
            // The number follows the six characters of "Press ", so "Press 3" presses the button
            // of handler 3.
            ButtonFor(std::stoi(std::string(event.substr(6)))).Press();
        } else {
            // Anything not matched above is read as "Release N", whose number starts after eight
            // characters; a new kind of event needs its own branch before this one.
            ButtonFor(std::stoi(std::string(event.substr(8)))).Release();
        }
    }

    // What a row must leave: its pieces on or off, the others as they were; only its narration
    // playing, started now.
    void ExpectRow(const test::ExpectedRow& row, const std::map<std::string_view, bool>& before) {
        const std::set<std::string_view> on(row.on.begin(), row.on.end());
        const std::set<std::string_view> off(row.off.begin(), row.off.end());
        for (const auto piece : organ_.pieces) {
            // A piece in neither set must be as it was. With A in on, B in off and C visible
            // before the event, A and C are expected to show and B to be hidden.
            const bool expected = on.count(piece)    ? true
                                  : off.count(piece) ? false
                                                     : before.at(piece);
            EXPECT_EQ(Visible(piece), expected) << "piece " << piece;
        }
        for (const auto narration : organ_.narrations) {
            AudioSource& source = Narration(narration);
            // Each narration is checked, not just the expected one, so one left running by the
            // previous row fails here.
            EXPECT_EQ(source.IsPlaying(), narration == row.plays) << "narration " << narration;
            if (narration == row.plays) {
                // Playing alone does not prove a fresh start. The start time does, provided the
                // engine's time has moved since the narration last began.
                EXPECT_EQ(source.StartedAt(), app_.engine->Time());
            }
        }
    }

    // A snapshot rather than a live view, so it has to be taken before the event it is compared
    // across.
    std::map<std::string_view, bool> Pieces() {
        std::map<std::string_view, bool> shown;
        for (const auto piece : organ_.pieces) shown[piece] = Visible(piece);
        return shown;
    }

  private:
    // Only a reference is kept, so the expectations must outlive the scene.
    const ExpectedOrgan& organ_;
    // Members are built in this order: the bundle's files must exist before app_ opens their
    // folder, and app_ is gone before bundle_ is destroyed.
    test::TestBundle bundle_;
    test::TestApp app_;
};

TEST(OrganControllers, DeclareTheirFieldsAndOperations) {
    ComponentRegistry registry;
    RegisterAppTypes(registry);
    for (const auto& organ : test::ExpectedOrgans()) {
        SCOPED_TRACE(std::string(organ.name));
        const TypeInfo* type = registry.Find(organ.name);
        ASSERT_NE(type, nullptr);
        std::vector<std::string> fields;
        for (const auto& field : type->fields) fields.push_back(field.name);
        const std::size_t pieces = organ.pieces.size();
        const std::size_t buttons = organ.buttons.size();
        // Fatal on a mismatch, since the loops below index into fields by position: pieces first,
        // then buttons, then narrations. With 5 pieces and 3 buttons the narrations start at index
        // 8.
        ASSERT_EQ(fields.size(), pieces + buttons + organ.narrations.size());
        for (std::size_t i = 0; i < pieces; ++i) EXPECT_EQ(fields[i], organ.pieces[i]);
        // Buttons are looked up in a set, so their declared order is free, while pieces and
        // narrations must match position by position.
        std::set<std::string> declaredButtons(fields.begin() + static_cast<long>(pieces),
                                              fields.begin() + static_cast<long>(pieces + buttons));
        for (const auto& button : organ.buttons)
            EXPECT_EQ(declaredButtons.count(std::string(button.button)), 1u) << button.button;
        for (std::size_t i = 0; i < organ.narrations.size(); ++i)
            EXPECT_EQ(fields[pieces + buttons + i], organ.narrations[i]);

        // Operations are compared in order, with the handler numbers ascending. Handlers 2 and 1
        // give Start, OnButtonPressed1, OnButtonReleased1, OnButtonPressed2, OnButtonReleased2,
        // Stop.
        std::vector<std::string> ops{"Start"};
        std::vector<int> handlers;
        for (const auto& button : organ.buttons) handlers.push_back(button.handler);
        std::sort(handlers.begin(), handlers.end());
        for (const int k : handlers) {
            ops.push_back("OnButtonPressed" + std::to_string(k));
            ops.push_back("OnButtonReleased" + std::to_string(k));
        }
        ops.push_back("Stop");
        std::vector<std::string> registered;
        for (const auto& op : type->ops) registered.push_back(op.name);
        EXPECT_EQ(registered, ops);
    }
}

TEST(OrganControllers, EveryRowShowsItsPiecesAndPlaysItsNarration) {
    for (const auto& organ : test::ExpectedOrgans()) {
        SCOPED_TRACE(std::string(organ.name));
        OrganScene scene(organ);
        // The rows share one scene, so each starts from what the previous one left, and their
        // order in the expectations is part of the test.
        for (const auto& row : organ.rows) {
            SCOPED_TRACE(std::string(row.event));
            const auto before = scene.Pieces();
            scene.Run(row.event);
            scene.ExpectRow(row, before);
        }
    }
}

// Holds the type to audio source references in the expected order, with no operation to call and
// no step per frame.
TEST(OrganControllers, EyeOnlyHoldsItsNarrations) {
    ComponentRegistry registry;
    RegisterAppTypes(registry);
    const TypeInfo* eye = registry.Find("Eye");
    ASSERT_NE(eye, nullptr);
    std::vector<std::string_view> fields;
    for (const auto& field : eye->fields) {
        fields.push_back(field.name);
        EXPECT_EQ(KindName(field), "ref<AudioSource>");
    }
    EXPECT_EQ(fields, test::ExpectedEyeNarrations());
    EXPECT_TRUE(eye->ops.empty());
    EXPECT_FALSE(eye->perFrame);
}

// Gives a reference into the list, which OrganScene keeps, so the list must last as long as the
// scene. An unknown name throws.
const ExpectedOrgan& Organ(std::string_view name) {
    for (const auto& organ : test::ExpectedOrgans())
        if (organ.name == name) return organ;
    throw std::logic_error("no organ");
}

// The latest event decides what shows and plays, whichever buttons are still covered.
TEST(OrganController, CoveringAThenBAndUncoveringInEitherOrder) {
    OrganScene skull(Organ("Skull"));
    skull.Run("Start");
    skull.App().engine->SetFrameTime(0.25f);
    VirtualButton& frontal = skull.Button("FrontalLobeButton");
    VirtualButton& mandible = skull.Button("MandibleButton");

    frontal.Press();
    skull.App().Frames();
    mandible.Press();  // B wins while A stays covered
    EXPECT_TRUE(skull.Visible("Mandible"));
    EXPECT_FALSE(skull.Visible("FrontalLobe"));
    EXPECT_TRUE(skull.Narration("MandibleAudio").IsPlaying());
    EXPECT_FALSE(skull.Narration("FrontalLobeAudio").IsPlaying());

    frontal.Release();  // the whole model returns although B is still covered
    for (const auto piece : Organ("Skull").pieces) EXPECT_TRUE(skull.Visible(piece)) << piece;
    EXPECT_TRUE(skull.Narration("MainAudio").IsPlaying());
    EXPECT_FALSE(skull.Narration("MandibleAudio").IsPlaying());

    // This frame moves the time on by 0.25 s. Without it the start time from the first release
    // would satisfy the check below even if nothing restarted.
    skull.App().Frames();
    mandible.Release();  // the main narration starts again from its beginning
    EXPECT_EQ(skull.Narration("MainAudio").StartedAt(), skull.App().engine->Time());
}

TEST(OrganController, StopLeavesNoModeAndARepeatedStartDoublesEveryHandler) {
    OrganScene skull(Organ("Skull"));
    skull.Run("Start");
    skull.Run("Stop");
    // A second Stop in a row must leave the same state as the first.
    skull.Run("Stop");
    for (const auto piece : Organ("Skull").pieces) EXPECT_FALSE(skull.Visible(piece)) << piece;
    EXPECT_FALSE(skull.Narration("MainAudio").IsPlaying());

    // Stop hides and silences but unregisters nothing, so a press right after it must still work.
    skull.Button("NasalBoneButton").Press();
    EXPECT_TRUE(skull.Visible("NasalBone"));
    EXPECT_TRUE(skull.Narration("NasalBoneAudio").IsPlaying());
    skull.Button("NasalBoneButton").Release();

    // Counts the plays in the app's log; stepping at forward by one keeps the same match from
    // being found again.
    const auto plays = [&skull] {
        std::size_t count = 0;
        for (std::size_t at = 0;
             (at = skull.App().Lines().find("audio play Narrations/NasalBoneAudio", at)) !=
             std::string::npos;
             ++at)
            ++count;
        return count;
    };
    // The press above has already played this narration, so only the growth from here counts.
    const std::size_t before = plays();
    // The frame in Run("Start") started the controller once, so this call registers each handler a
    // second time.
    skull.App().Call("Organ", "Start");
    skull.Button("NasalBoneButton").Press();
    EXPECT_EQ(plays() - before, 2u) << "the row runs once per registration";
    // Showing and hiding the same pieces twice ends in the same picture, so only the play count
    // reveals the doubling.
    EXPECT_TRUE(skull.Visible("NasalBone"));
    EXPECT_FALSE(skull.Visible("SP"));
}

TEST(OrganController, ANarrationRestartsAtEveryCoverAndEndsWithItsClip) {
    OrganScene skull(Organ("Skull"));
    skull.Run("Start");
    // Steps of 0.5 s are exact in binary and divide the 2 s clip evenly, so no rounding disturbs
    // the comparisons below.
    skull.App().engine->SetFrameTime(0.5f);
    VirtualButton& button = skull.Button("ParietalLobeButton");
    // In each round the press starts the part's narration, and the release half a second later
    // starts the main one, long before either clip could end by itself.
    for (int round = 0; round < 3; ++round) {
        button.Press();
        EXPECT_EQ(skull.Narration("ParietalLobeAudio").StartedAt(), skull.App().engine->Time());
        skull.App().Frames();
        button.Release();
        EXPECT_EQ(skull.Narration("MainAudio").StartedAt(), skull.App().engine->Time());
        skull.App().Frames();
    }
    // The last frame of the loop has already played 0.5 s of the main narration, and these two add
    // 1.0 s.
    skull.App().Frames(2);  // 1.5 s of the 2 s clip
    EXPECT_TRUE(skull.Narration("MainAudio").IsPlaying());
    // This frame brings it to 2.0 s, the full length, at which it must no longer be playing.
    skull.App().Frames();
    EXPECT_FALSE(skull.Narration("MainAudio").IsPlaying()) << "the clip is over";
}

}  // namespace
}  // namespace arbook
