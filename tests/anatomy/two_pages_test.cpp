// Two printed pages in view at once: their narrations share the "narration" group, so the page
// found or pressed last speaks and the other falls silent, while both models stay and a sound of
// no group plays on.

#include <gtest/gtest.h>

#include "core/Audio.h"
#include "core/Tracking.h"
#include "tests/support/TestApp.h"
#include "tests/support/Wav.h"

namespace arbook {
namespace {

using nlohmann::json;

// The name also becomes the clip's file name, so two sources of the same name would share one
// file. An empty group leaves the field out altogether, which is how the music ends up in no
// group.
json Source(test::TestBundle& bundle, const std::string& name, const std::string& group) {
    const std::string clip = "audio/" + name + ".wav";
    test::WriteSilentWav(bundle.Path() / clip, 5.0);
    json source = {{"type", "AudioSource"}, {"clip", clip}};
    if (!group.empty()) source["group"] = group;
    return {{"name", name}, {"components", {source}}};
}

// The brain's page and the throat's, each bound to its controller as the bundled scenes bind them.
json Page(const std::string& organ, const std::vector<std::string>& pieces,
          const std::vector<std::string>& buttons, const std::vector<std::string>& narrations,
          test::TestBundle& bundle) {
    // The organ name does double duty: it is the controller's component type and the start of the
    // page's object name. Each child is added to the scene and, under the field named after it,
    // its full path is given to the controller.
    const std::string root = organ + "Page";
    json controller = {{"type", organ}};
    json children = json::array();
    for (const auto& piece : pieces) {
        children.push_back({{"name", piece}});
        controller[piece] = root + "/" + piece;
    }
    for (const auto& button : buttons) {
        children.push_back({{"name", button}, {"components", {{{"type", "VirtualButton"}}}}});
        controller[button] = root + "/" + button;
    }
    for (const auto& narration : narrations) {
        // Object and clip carry the organ's name but the controller's field does not: BrainAudio
        // is bound to BrainPage/BrainBrainAudio.
        children.push_back(Source(bundle, organ + narration, "narration"));
        controller[narration] = root + "/" + organ + narration;
    }
    // Describes a call by object, component and operation. Finding the page runs the controller's
    // Start, and losing it runs Stop.
    const auto bind = [&](const char* op) {
        return json{{"object", root}, {"component", organ}, {"op", op}};
    };
    json target = {{"type", "ImageTarget"},
                   {"onFound", json::array({bind("Start")})},
                   {"onLost", json::array({bind("Stop")})}};
    return {{"name", root}, {"components", {target, controller}}, {"children", children}};
}

TEST(TwoPagesInView, OneNarrationSpeaksAtATime) {
    test::TestBundle bundle;
    // The piece Brainstem and the button BrainStem differ only in one capital. Both become keys of
    // the same controller, so spelling them alike would make the button's path overwrite the
    // piece's.
    json brain =
        Page("Brain", {"Cerebellum", "MidBrain", "Brainstem", "RightBrain", "LeftBrain", "Varoli"},
             {"CerebellumButton", "MidBrainButton", "BrainStem", "VaroliButton"},
             {"CerebellumAudio", "MidBrainAudio", "BrainStemAudio", "VaroliAudio", "BrainAudio"},
             bundle);
    // The throat has 2 + 13 + 4 = 19 pieces, with numbers that count from 1.
    std::vector<std::string> throatPieces = {"Epiglottis1", "Epiglottis2"};
    for (int i = 1; i <= 13; ++i) throatPieces.push_back("Trachea" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) throatPieces.push_back("Larynx" + std::to_string(i));
    json throat = Page(
        "Throat", throatPieces,
        {"EpiglottisButton", "TracheaButton", "LarynxButton", "ThyroidCartilageButton"},
        {"EpiglottisAudio", "TracheaAudio", "LarynxAudio", "ThyroidCartilageAudio", "MainAudio"},
        bundle);
    json music = Source(bundle, "Music", "");
    // Starts the music without a page, so that it is already playing when the narrations begin to
    // displace each other.
    music["components"][0]["playOnAwake"] = true;
    bundle.Scene("AR", json::array({brain, throat, music}));
    test::TestApp app(bundle.Path());
    app.Frames(1);

    const auto playing = [&](const std::string& path) {
        return app.Find(path)->GetComponent<AudioSource>()->IsPlaying();
    };
    const auto target = [&](const std::string& page) {
        return app.Find(page)->GetComponent<ImageTarget>();
    };
    // The report reaches the controller through onFound, and the narration is expected at once,
    // with no frame in between.
    target("BrainPage")->Report(TargetStatus::Tracked);
    EXPECT_TRUE(playing("BrainPage/BrainBrainAudio"));

    // The brain's page is never reported lost, so its Stop does not run. Its narration can fall
    // silent only through the shared group, and its model has to stay shown.
    target("ThroatPage")->Report(TargetStatus::Tracked);
    EXPECT_TRUE(playing("ThroatPage/ThroatMainAudio"));
    EXPECT_FALSE(playing("BrainPage/BrainBrainAudio")) << "the page found last speaks";
    EXPECT_TRUE(app.Shown("BrainPage/Cerebellum")) << "the other model stays";

    // The throat's page was found last, yet a press on the brain's page takes the narration back.
    app.Find("BrainPage/VaroliButton")->GetComponent<VirtualButton>()->Press();
    EXPECT_TRUE(playing("BrainPage/BrainVaroliAudio"));
    EXPECT_FALSE(playing("ThroatPage/ThroatMainAudio")) << "the page pressed last speaks";
    // Checked last, after three narrations have started, so that each of them had its chance to
    // silence the music.
    EXPECT_TRUE(playing("Music")) << "a sound of no group is not a narration";
}

}  // namespace
}  // namespace arbook
