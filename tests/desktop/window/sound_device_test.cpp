// The sound panel without a sound device, in a real window over the desktop's composition: it
// says so plainly in place of the music and narration rows, which would change nothing, crosses
// out the speaker, and leaves captions to switch; a device that goes away while the app runs
// turns the panel so at once.

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QImage>
#include <QTest>
#include <memory>

#include "app/DesktopApp.h"
#include "core/CanvasLayout.h"
#include "desktop/window/BookWindow.h"
#include "desktop/window/Fonts.h"
#include "desktop/window/SoundControls.h"
#include "tests/desktop/window/WindowTest.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

using Control = SoundControls::Control;

// The panel's colours: a toggle that is on, and the line that says there is no device.
constexpr QRgb kToggleOn = 0xff287841;
constexpr QRgb kNoDevice = 0xff782d2d;

// The share of a region's pixels of one colour, give or take anti-aliasing.
double Share(const QImage& image, const QRectF& region, QRgb colour) {
    const QRect area = region.toAlignedRect().intersected(image.rect());
    if (area.isEmpty()) return 0;
    long matching = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(colour)) <= 10 &&
                std::abs(qGreen(pixel) - qGreen(colour)) <= 10 &&
                std::abs(qBlue(pixel) - qBlue(colour)) <= 10)
                ++matching;
        }
    return static_cast<double>(matching) / (area.width() * area.height());
}

// White text's share of a region.
double White(const QImage& image, const QRectF& region) {
    const QRect area = region.toAlignedRect().intersected(image.rect());
    long white = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) > 200) ++white;
    return static_cast<double>(white) / (area.width() * area.height());
}

class SoundDevice : public test::WindowTest {
  protected:
    // The home screen of the bundled books, its sound played by `device`; with `heard` the
    // window asks the test whether a device plays, else the composition's own sink.
    void Open(const QAudioDevice& device, const bool* heard = nullptr) {
        WindowTest::Open(ARBOOK_CONTENT_DIR, device,
                         heard != nullptr ? std::function<bool()>([heard] { return *heard; })
                                          : std::function<bool()>());
        if (HasFatalFailure()) return;
        app_->GetEngine().Scenes().LoadScene(u"HomePage");
        Frames(2);
    }
    const QImage& Shown() const { return window_->Shown(); }
    SoundPreferences& Sound() { return app_->Sound(); }

    // Every control of the music's and narration's rows.
    static constexpr Control kHeardOnly[] = {Control::MusicMute,       Control::MusicSofter,
                                             Control::MusicLouder,     Control::NarrationMute,
                                             Control::NarrationSofter, Control::NarrationLouder};
};

TEST_F(SoundDevice, WithoutOneThePanelSaysSoAndOnlyCaptionsSwitch) {
    Open(QAudioDevice());
    ASSERT_FALSE(window_->Sound().SoundDevice()) << "the composition's sink has no device";
    Click(Control::Speaker);
    ASSERT_TRUE(window_->Sound().PanelOpen());
    const QRectF said = OnPage(SoundControls::NoDeviceRect());
    EXPECT_GT(Share(Shown(), said, kNoDevice), 0.5) << "the line over the two rows";
    EXPECT_GT(White(Shown(), said), 0.02) << "with its words";
    EXPECT_EQ(Share(Shown(), OnPage(SoundControls::Rect(Control::MusicMute)), kToggleOn), 0)
        << "no \"Music on\"";

    // Presses where the rows would be change nothing, and stay in the panel.
    for (const Control control : kHeardOnly) {
        SCOPED_TRACE(static_cast<int>(control));
        Click(control);
        EXPECT_FALSE(Sound().Muted(AudioBus::Music));
        EXPECT_FALSE(Sound().Muted(AudioBus::Narration));
        EXPECT_EQ(Sound().Volume(AudioBus::Music), SoundPreferences::MaxVolume);
        EXPECT_EQ(Sound().Volume(AudioBus::Narration), SoundPreferences::MaxVolume);
        EXPECT_TRUE(window_->Sound().PanelOpen());
        EXPECT_EQ(ToUtf8(app_->GetEngine().Scenes().ActiveSceneName()), "HomePage");
    }
    // Captions still follow what is said, device or not.
    ASSERT_TRUE(Sound().CaptionsOn());
    Click(Control::Captions);
    EXPECT_FALSE(Sound().CaptionsOn());
}

TEST_F(SoundDevice, ADeviceThatGoesAwayTurnsThePanelAtOnceAndCrossesOutTheSpeaker) {
    bool heard = true;
    Open(QAudioDevice(), &heard);
    Click(Control::Speaker);
    const QRectF music = OnPage(SoundControls::Rect(Control::MusicMute));
    const QRectF said = OnPage(SoundControls::NoDeviceRect());
    const QRectF speaker = OnPage(SoundControls::Rect(Control::Speaker));
    EXPECT_GT(Share(Shown(), music, kToggleOn), 0.5) << "\"Music on\" while a device plays";
    EXPECT_EQ(Share(Shown(), said, kNoDevice), 0);
    const QImage speakerHeard = Shown().copy(speaker.toAlignedRect());
    Click(Control::MusicMute);
    EXPECT_TRUE(Sound().Muted(AudioBus::Music));
    Click(Control::MusicMute);

    heard = false;
    Frames(1);
    EXPECT_GT(Share(Shown(), said, kNoDevice), 0.5);
    EXPECT_EQ(Share(Shown(), music, kToggleOn), 0);
    EXPECT_NE(Shown().copy(speaker.toAlignedRect()), speakerHeard) << "crossed out";
    Click(Control::MusicMute);
    EXPECT_FALSE(Sound().Muted(AudioBus::Music));

    // Back again, so is the panel.
    heard = true;
    Frames(1);
    EXPECT_GT(Share(Shown(), music, kToggleOn), 0.5);
    EXPECT_EQ(Shown().copy(speaker.toAlignedRect()), speakerHeard);
}

}  // namespace
}  // namespace arbook
