#pragma once
// The window's sound controls, over every screen: a speaker button in the top right corner that
// opens and closes a panel (music and narration each muted or not and louder or softer, captions
// on or off), and the caption band that shows what the playing narration says. Whether the panel
// is open is view state; everything else is the listener's stored sound settings. Without a
// sound device nothing can be heard: the speaker is crossed out, and the panel says so where the
// music and narration rows would be, leaving only captions to switch.

#include <QRectF>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/CanvasLayout.h"

class QPainter;

namespace arbook {

class FrameSignature;
class MixerAudioOutput;
class NarrationTexts;
class SoundPreferences;

class SoundControls {
  public:
    enum class Control {
        Speaker,  // opens and closes the panel
        MusicMute,
        MusicSofter,
        MusicLouder,
        NarrationMute,
        NarrationSofter,
        NarrationLouder,
        Captions,
    };
    static constexpr std::array AllControls = {Control::Speaker,         Control::MusicMute,
                                               Control::MusicSofter,     Control::MusicLouder,
                                               Control::NarrationMute,   Control::NarrationSofter,
                                               Control::NarrationLouder, Control::Captions};
    // One press of softer or louder, out of SoundPreferences::MaxVolume.
    static constexpr int VolumeStep = 10;

    // `soundDevice` tells whether a device plays the sound now; none: one does.
    SoundControls(SoundPreferences& preferences, const MixerAudioOutput& audio,
                  const NarrationTexts& narrations, std::function<bool()> soundDevice);

    // What the window tells the controls of the screen under them.
    struct Screen {
        bool arPage = false;         // an AR page: its page (or camera picture) and model show
        bool hindi = false;          // the screen speaks Hindi
        std::vector<QRectF> panels;  // panels over the screen, in window pixels
    };
    // Over what is drawn: the caption band (while a narration plays and captions are on), then
    // the button and the open panel, with the keyboard's focus ring on `focused`. The band lies
    // clear of an AR page's page and model and of the screen's panels; the panel speaks the
    // screen's language.
    void Draw(QPainter& painter, const CanvasFit& fit, const Screen& screen,
              std::optional<Control> focused = std::nullopt);
    // Adds to `signature` what Draw reads besides its arguments: the panel, the settings, the
    // device and the narration that plays.
    void Sign(FrameSignature& signature) const;
    // A press at a window point: true when it fell on the button or the open panel, which
    // takes it from the scene below.
    bool Press(QPointF point, const CanvasFit& fit);
    // A press of one control, as the keyboard makes it; one of the closed panel's does nothing.
    void Press(Control control);
    // Whether a control is there to press: the speaker always, the panel's while it is open, and
    // of those the music's and narration's only while a device plays.
    bool Shows(Control control) const;
    // Whether the button or the open panel lies over a window point.
    bool Covers(QPointF point, const CanvasFit& fit) const;

    bool PanelOpen() const { return open_; }
    // Whether a sound device plays the sound now.
    bool SoundDevice() const { return !soundDevice_ || soundDevice_(); }
    // Where a control is on the reference canvas; the panel's only while it is open, and the
    // music's and narration's only while a device plays.
    static CanvasRect Rect(Control control);
    static CanvasRect PanelRect();
    // Where the open panel says that there is no sound device, over the music and narration rows.
    static CanvasRect NoDeviceRect();
    // The caption band drawn last, in window pixels; empty when none was.
    const QRectF& CaptionBand() const { return band_; }
    // Where its words were written within it.
    const QRectF& CaptionWords() const { return words_; }

  private:
    void Apply(Control control);
    QString TextOf(Control control, bool hindi) const;
    bool On(Control control) const;
    void DrawSpeaker(QPainter& painter, const QRectF& rect) const;
    void DrawCaption(QPainter& painter, const CanvasFit& fit, const Screen& screen);

    SoundPreferences& preferences_;
    const MixerAudioOutput& audio_;
    const NarrationTexts& narrations_;
    const std::function<bool()> soundDevice_;
    bool open_ = false;
    QRectF band_;
    QRectF words_;
};

}  // namespace arbook
