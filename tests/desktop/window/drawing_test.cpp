// The window draws a frame only when what it shows changed: a still screen goes to the screen once
// while the engine's frames run on, and whatever changes (a text, a button's state, a press, the
// sound panel, a caption, a turning model) is drawn in the frame it changes in. A frame that is
// not drawn leaves on the screen what drawing it would have shown, pixel for pixel.

#include "core/Audio.h"
#include "core/Model.h"
#include "engine/audio/SoundPreferences.h"
#include "tests/desktop/window/WindowTest.h"

namespace arbook {
namespace {

using namespace test;
using Control = SoundControls::Control;

class Drawing : public WindowTest {
  protected:
    // Frames, with what the event loop has to do between them (the window's paint events).
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            QCoreApplication::processEvents();
        }
    }
    struct Counts {
        std::uint64_t engineFrames;
        int drawn, presented;
    };
    Counts Now() const {
        return {app_->GetEngine().Frame(), window_->FramesDrawn(), window_->FramesPresented()};
    }
    // Nothing is drawn or presented over these frames, and the engine's frames run.
    void ExpectStill(int frames, const char* what) {
        const Counts before = Now();
        Run(frames);
        const Counts after = Now();
        EXPECT_EQ(after.engineFrames, before.engineFrames + static_cast<std::uint64_t>(frames))
            << what;
        EXPECT_EQ(after.drawn, before.drawn) << what;
        EXPECT_EQ(after.presented, before.presented) << what;
    }
    // The change is drawn in the next frame and presented; then the screen is still again.
    void ExpectDrawn(const std::function<void()>& change, const char* what) {
        const Counts before = Now();
        const QImage shown = window_->Shown().copy();
        change();
        Run(1);
        const Counts after = Now();
        EXPECT_GT(after.drawn, before.drawn) << what;
        EXPECT_GT(after.presented, before.presented) << what;
        EXPECT_NE(window_->Shown(), shown) << what;
        ExpectStill(10, what);
    }
    // Each frame's picture is what drawing it now shows, drawn or not.
    void ExpectAsDrawn(int frames, const char* what) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const QImage shown = window_->Shown().copy();
            window_->Redraw();
            ASSERT_EQ(window_->Shown(), shown) << what << ", frame " << i;
        }
    }
};

TEST_F(Drawing, AStillScreenIsNotDrawnAgainAndEachChangeIsDrawnInItsFrame) {
    Open(ARBOOK_CONTENT_DIR);
    Run(2);
    ExpectStill(60, "the consent panel");

    Label& title = *Find("Canvas/ConsentPanel/Title")->GetComponent<Label>();
    Button& explore = *Find("Canvas/ConsentPanel/ExploreButton")->GetComponent<Button>();
    const QPointF onExplore = Region("Canvas/ConsentPanel/ExploreButton").center();
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a label's text", [&] { title.SetText(u"Hello"); }},
        {"a label's colour",
         [&] {
             title.SetColor({1, 0, 0, 1});
         }},
        {"a button made not interactable", [&] { explore.SetInteractable(false); }},
        {"a button interactable again", [&] { explore.SetInteractable(true); }},
        {"an object hidden", [&] { Find("Canvas/ConsentPanel/Welcome")->Hide(); }},
        {"an object moved",
         [&] {
             Object& icon = *Find("Canvas/ConsentPanel/ExploreButton/Icon");
             RectLayout layout = icon.Layout();
             layout.offsetMin.x += 40;
             layout.offsetMax.x += 40;
             icon.SetLayout(layout);
         }},
        {"the mouse over a button",
         [&] {
             QMouseEvent move(QEvent::MouseMove, onExplore, window_->mapToGlobal(onExplore),
                              Qt::NoButton, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(window_.get(), &move);
         }},
        {"the sound panel opened", [&] { Click(Control::Speaker); }},
        {"a sound setting", [&] { Click(Control::MusicSofter); }},
        {"the sound panel closed", [&] { Click(Control::Speaker); }},
        {"the focus by the keyboard", [&] { QTest::keyClick(window_.get(), Qt::Key_Tab); }},
        {"a press of the button", [&] { Click(onExplore); }},
    };
    for (const auto& c : changes) ExpectDrawn(c.change, c.what);
    ASSERT_TRUE(Shown("Canvas/LoginPanel"));

    // Typing shows in the field, its caret where it is.
    Click("Canvas/LoginPanel/Name");
    Run(1);
    ExpectStill(10, "a focused field");
    ExpectDrawn([&] { QTest::keyClicks(window_.get(), "Ana"); }, "typing");
    ExpectDrawn([&] { QTest::keyClick(window_.get(), Qt::Key_Left); }, "the caret moved");
}

TEST_F(Drawing, ATurningModelIsDrawnEachFrameUntilItRestsAndACaptionIsDrawnAsItComesAndGoes) {
    Bundle bundle;
    StartIn(bundle, "DinoARSceneEnglish");
    Open(bundle.Path(), QAudioDevice());
    CloseHelp();
    QCoreApplication::processEvents();
    // Only the narration played below comes and goes.
    app_->Sound().SetMuted(AudioBus::Music, true);
    app_->Sound().SetCaptionsOn(false);
    const Object& skeleton = *Find("DinoSkeletonPage/Skeleton");

    // The skeleton turns for its first four seconds on the page, a new picture each frame.
    const Counts before = Now();
    Run(30);
    EXPECT_EQ(Now().drawn, before.drawn + 30);
    EXPECT_EQ(Now().presented, before.presented + 30);
    Run(240);
    const Quat rest = skeleton.WorldRotation();
    ExpectStill(60, "the page at rest");
    EXPECT_EQ(skeleton.WorldRotation(), rest);

    // A narration's caption comes with it and goes when the mixer has it no longer.
    AudioSource& narration =
        *Find("Narrations/DinoSkeletonPage/MainAudio")->GetComponent<AudioSource>();
    ExpectDrawn(
        [&] {
            app_->Sound().SetCaptionsOn(true);
            narration.Play();
        },
        "a caption");
    EXPECT_FALSE(window_->Sound().CaptionBand().isEmpty());
    Mixer& mixer = app_->Audio().Mix();
    ExpectDrawn(
        [&] {
            Loudest(mixer,
                    static_cast<std::size_t>((narration.ClipLength() + 0.2) * mixer.Format().rate));
        },
        "the caption gone");
    EXPECT_TRUE(window_->Sound().CaptionBand().isEmpty());
}

TEST_F(Drawing, EveryFrameLeftUndrawnShowsWhatDrawingItWouldShow) {
    Bundle bundle;
    StartIn(bundle, "DinoARSceneEnglish");
    Open(bundle.Path(), QAudioDevice());
    ExpectAsDrawn(10, "the help over the page");
    CloseHelp();
    ExpectAsDrawn(30, "the skeleton turning");
    // Its page's narration, captioned just above the part drawn.
    Find("Narrations/DinoSkeletonPage/MainAudio")->GetComponent<AudioSource>()->Play();
    QCoreApplication::processEvents();
    ExpectAsDrawn(30, "the skeleton turning under a caption");
    EXPECT_FALSE(window_->Sound().CaptionBand().isEmpty());
    const ImageTarget& page = *Find("DinoSkeletonPage")->GetComponent<ImageTarget>();
    const VirtualButton* print = nullptr;
    for (const Hit& hit : window_->Drawn().hits)
        if (hit.kind == Hit::Kind::Print && hit.target.Get() == &page) print = hit.print.Get();
    ASSERT_NE(print, nullptr);
    const QPointF at = PrintAt(page, *print);
    QTest::mousePress(window_.get(), Qt::LeftButton, {}, at.toPoint());
    ExpectAsDrawn(30, "a printed button held");
    QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, at.toPoint());
    ExpectAsDrawn(240, "the skeleton coming to rest");
    Click(OnPage(SceneRenderer::PageControlRect(0)));
    ExpectAsDrawn(5, "the page taken away");
    QTest::keyClick(window_.get(), Qt::Key_Tab);
    ExpectAsDrawn(5, "the focus on a control");
}

}  // namespace
}  // namespace arbook
