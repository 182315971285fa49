#include "desktop/window/SoundControls.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>

#include "desktop/window/FocusRing.h"
#include "desktop/window/Fonts.h"
#include "desktop/window/FrameSignature.h"
#include "engine/audio/MixerAudioOutput.h"
#include "engine/audio/NarrationTexts.h"
#include "engine/audio/SoundPreferences.h"

namespace arbook {

namespace {

using Control = SoundControls::Control;

// Text of the controls and of captions, in reference pixels: readable from a child's distance.
constexpr float kText = 44;
constexpr float kSign = 64;
// The caption band spans the canvas but for a margin. It sits above the screens' bottom row of
// buttons; on an AR page, above the page (whose top is kPageTop from the bottom), over the
// page's title and hint, hiding them well. Where a panel lies there, it goes to the
// other of the two places, and where a panel lies in both, it is under the panel, not drawn.
constexpr float kBandMargin = 40, kBandPadding = 22;
constexpr float kBandBottom = 240, kPageTop = 1570, kBandTop = 124;
// An AR page's hint begins this far from the bottom: a band of few lines still covers all of it,
// so that no line of the hint shows above the band's words.
constexpr float kHintTop = 1800;

// A rectangle given from the canvas's top edge down, as the panel is laid out.
CanvasRect FromTop(float left, float top, float width, float height) {
    // Heights in a CanvasRect grow upwards, so the sides are turned over: the speaker's top of 6
    // and height of 104 become a bottom of kCanvasHeight - 110 and a top of kCanvasHeight - 6.
    return {left, kCanvasHeight - top - height, left + width, kCanvasHeight - top};
}

QRectF InWindow(const CanvasRect& rect, const CanvasFit& fit) {
    const WindowRect r = ToWindow(rect, fit);
    return {r.left, r.top, r.width, r.height};
}

// Rounds to whole pixels but not below 1, since Qt takes no font of zero pixels: 44 at a scale of
// 0.5 gives 22, while at 0.01 it would round to 0.
QFont Font(float referencePixels, const CanvasFit& fit) {
    return WindowFont(std::max(1, static_cast<int>(std::lround(referencePixels * fit.scale))));
}

// The panel's rows: music, narration, captions; each a mute toggle, softer, the level, louder.
constexpr float kPanelLeft = 340, kPanelTop = 134, kPanelWidth = 730, kPanelHeight = 410;
// Rows start at 154, 284 and 414 and are 110 high, so 20 stay free between them and below the last
// one, which ends at 524 in a panel that ends at 544.
constexpr float kRowTop = kPanelTop + 20, kRowHeight = 110, kRowStep = 130;
constexpr float kToggleLeft = 360, kToggleWidth = 320;
// These run 696 to 806, 816 to 926 and 940 to 1050. Keep controls apart: Press applies each one
// that contains the point, so an overlap would change two settings at once.
constexpr float kSofterLeft = 696, kLevelLeft = 816, kLouderLeft = 940, kSignWidth = 110;

float RowTop(int row) {
    return kRowTop + static_cast<float>(row) * kRowStep;
}

// Whatever is not a music control counts as narration, the speaker and captions too; for those two
// Apply works out a bus but does not use it.
AudioBus BusOf(Control control) {
    return control == Control::MusicMute || control == Control::MusicSofter ||
                   control == Control::MusicLouder
               ? AudioBus::Music
               : AudioBus::Narration;
}

CanvasRect LevelRect(AudioBus bus) {
    return FromTop(kLevelLeft, RowTop(bus == AudioBus::Music ? 0 : 1), kSignWidth, kRowHeight);
}

}  // namespace

SoundControls::SoundControls(SoundPreferences& preferences, const MixerAudioOutput& audio,
                             const NarrationTexts& narrations, std::function<bool()> soundDevice)
    : preferences_(preferences),
      audio_(audio),
      narrations_(narrations),
      soundDevice_(std::move(soundDevice)) {}

CanvasRect SoundControls::PanelRect() {
    return FromTop(kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
}

CanvasRect SoundControls::NoDeviceRect() {
    return FromTop(kToggleLeft, RowTop(0), kLouderLeft + kSignWidth - kToggleLeft,
                   kRowStep + kRowHeight);
}

bool SoundControls::Shows(Control control) const {
    if (control == Control::Speaker) return true;
    return open_ && (control == Control::Captions || SoundDevice());
}

CanvasRect SoundControls::Rect(Control control) {
    switch (control) {
        case Control::Speaker:
            return FromTop(970, 6, 104, 104);
        case Control::MusicMute:
            return FromTop(kToggleLeft, RowTop(0), kToggleWidth, kRowHeight);
        case Control::MusicSofter:
            return FromTop(kSofterLeft, RowTop(0), kSignWidth, kRowHeight);
        case Control::MusicLouder:
            return FromTop(kLouderLeft, RowTop(0), kSignWidth, kRowHeight);
        case Control::NarrationMute:
            return FromTop(kToggleLeft, RowTop(1), kToggleWidth, kRowHeight);
        case Control::NarrationSofter:
            return FromTop(kSofterLeft, RowTop(1), kSignWidth, kRowHeight);
        case Control::NarrationLouder:
            return FromTop(kLouderLeft, RowTop(1), kSignWidth, kRowHeight);
        case Control::Captions:
            return FromTop(kToggleLeft, RowTop(2), kLouderLeft + kSignWidth - kToggleLeft,
                           kRowHeight);
    }
    // Reached only by a value outside the enum; a new control needs its case here, in On, TextOf
    // and Apply, and a place in AllControls.
    return {};
}

// For a toggle, whether it is in force; for softer and louder, whether the volume can still move
// that way. Press does not ask this, so a dimmed sign still reaches Apply.
bool SoundControls::On(Control control) const {
    switch (control) {
        case Control::Speaker:
            return open_;
        case Control::MusicMute:
        case Control::NarrationMute:
            return !preferences_.Muted(BusOf(control));
        case Control::Captions:
            return preferences_.CaptionsOn();
        case Control::MusicSofter:
        case Control::NarrationSofter:
            return preferences_.Volume(BusOf(control)) > 0;
        case Control::MusicLouder:
        case Control::NarrationLouder:
            return preferences_.Volume(BusOf(control)) < SoundPreferences::MaxVolume;
    }
    return false;
}

QString SoundControls::TextOf(Control control, bool hindi) const {
    const bool on = On(control);
    const auto says = [&](const char* english, const char* inHindi) {
        return QString::fromUtf8(hindi ? inHindi : english) +
               QString::fromUtf8(hindi ? (on ? " चालू" : " बंद") : (on ? " on" : " off"));
    };
    switch (control) {
        case Control::MusicMute:
            return says("Music", "संगीत");
        case Control::NarrationMute:
            return says("Narration", "वाचन");
        case Control::Captions:
            return says("Captions", "उपशीर्षक");
        case Control::MusicSofter:
        case Control::NarrationSofter:
            return QString::fromUtf8("−");
        case Control::MusicLouder:
        case Control::NarrationLouder:
            return "+";
        case Control::Speaker:
            break;
    }
    return {};
}

void SoundControls::Apply(Control control) {
    const AudioBus bus = BusOf(control);
    switch (control) {
        case Control::Speaker:
            open_ = !open_;
            break;
        case Control::MusicMute:
        case Control::NarrationMute:
            preferences_.SetMuted(bus, !preferences_.Muted(bus));
            break;
        case Control::MusicSofter:
        case Control::NarrationSofter:
            preferences_.SetVolume(bus, preferences_.Volume(bus) - VolumeStep);
            break;
        case Control::MusicLouder:
        case Control::NarrationLouder:
            preferences_.SetVolume(bus, preferences_.Volume(bus) + VolumeStep);
            break;
        case Control::Captions:
            preferences_.SetCaptionsOn(!preferences_.CaptionsOn());
            break;
    }
}

// The speaker counts whether or not the panel is open; the panel's area, gaps between its controls
// included, only while it is open.
bool SoundControls::Covers(QPointF point, const CanvasFit& fit) const {
    return InWindow(Rect(Control::Speaker), fit).contains(point) ||
           (open_ && InWindow(PanelRect(), fit).contains(point));
}

void SoundControls::Press(Control control) {
    if (Shows(control)) Apply(control);
}

bool SoundControls::Press(QPointF point, const CanvasFit& fit) {
    if (InWindow(Rect(Control::Speaker), fit).contains(point)) {
        Apply(Control::Speaker);
        return true;
    }
    if (!Covers(point, fit)) return false;
    for (const Control control : AllControls)
        if (control != Control::Speaker && Shows(control) &&
            InWindow(Rect(control), fit).contains(point))
            Apply(control);
    return true;
}

void SoundControls::Draw(QPainter& painter, const CanvasFit& fit, const Screen& screen,
                         std::optional<Control> focused) {
    const bool hindi = screen.hindi;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    DrawCaption(painter, fit, screen);

    const QRectF speaker = InWindow(Rect(Control::Speaker), fit);
    const double corner = 18 * fit.scale;
    // Open, the button takes the colour of the panel's volume buttons.
    painter.setPen(Qt::NoPen);
    painter.setBrush(open_ ? QColor(45, 85, 150) : QColor(20, 20, 28, 190));
    painter.drawRoundedRect(speaker, corner, corner);
    DrawSpeaker(painter, speaker);

    if (open_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(20, 20, 28, 225));
        painter.drawRoundedRect(InWindow(PanelRect(), fit), corner, corner);
        for (const Control control : AllControls) {
            if (control == Control::Speaker || !Shows(control)) continue;
            const QRectF rect = InWindow(Rect(control), fit);
            const bool sign = control != Control::MusicMute && control != Control::NarrationMute &&
                              control != Control::Captions;
            // Toggles are green while on and grey while off; a volume at its end dims its sign.
            QColor fill = sign ? QColor(45, 85, 150) : QColor(40, 120, 65);
            if (!On(control)) fill = sign ? QColor(45, 60, 85) : QColor(95, 95, 102);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(rect, corner, corner);
            painter.setPen(On(control) || !sign ? QColor(Qt::white) : QColor(150, 150, 160));
            painter.setFont(Font(sign ? kSign : kText, fit));
            painter.drawText(rect, Qt::AlignCenter, TextOf(control, hindi));
        }
        painter.setPen(Qt::white);
        painter.setFont(Font(kText, fit));
        if (SoundDevice()) {
            for (const AudioBus bus : {AudioBus::Music, AudioBus::Narration})
                painter.drawText(InWindow(LevelRect(bus), fit), Qt::AlignCenter,
                                 QString::number(preferences_.Volume(bus)) + "%");
        } else {
            // Plainly, in both languages: music and narration settings would change nothing.
            const QRectF said = InWindow(NoDeviceRect(), fit);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(120, 45, 45));
            painter.drawRoundedRect(said, corner, corner);
            painter.setPen(Qt::white);
            painter.drawText(said, Qt::AlignCenter | Qt::TextWordWrap,
                             QString::fromUtf8("No sound device\nकोई स्पीकर नहीं मिला"));
        }
    }
    if (focused && Shows(*focused))
        DrawFocusRing(painter, InWindow(Rect(*focused), fit), fit.scale);
    painter.restore();
}

void SoundControls::Sign(FrameSignature& signature) const {
    signature.Add(open_).Add(SoundDevice()).Add(preferences_.CaptionsOn());
    for (const AudioBus bus : {AudioBus::Music, AudioBus::Narration})
        signature.Add(preferences_.Muted(bus)).Add(preferences_.Volume(bus));
    // The caption, when captions are on: the texts are the bundle's, the same for the same name.
    signature.Add(preferences_.CaptionsOn() ? audio_.PlayingNarration() : std::string_view());
}

void SoundControls::DrawSpeaker(QPainter& painter, const QRectF& r) const {
    const double x = r.left(), y = r.top(), w = r.width(), h = r.height();
    QPainterPath cone;
    cone.moveTo(x + 0.18 * w, y + 0.38 * h);
    cone.lineTo(x + 0.34 * w, y + 0.38 * h);
    cone.lineTo(x + 0.54 * w, y + 0.2 * h);
    cone.lineTo(x + 0.54 * w, y + 0.8 * h);
    cone.lineTo(x + 0.34 * w, y + 0.62 * h);
    cone.lineTo(x + 0.18 * w, y + 0.62 * h);
    cone.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(cone);
    painter.setPen(QPen(Qt::white, std::max(2.0, 0.06 * w), Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    if (!SoundDevice() ||
        (preferences_.Muted(AudioBus::Music) && preferences_.Muted(AudioBus::Narration))) {
        // Nothing can be heard: a cross where the sound waves would be.
        painter.drawLine(QPointF(x + 0.64 * w, y + 0.38 * h), QPointF(x + 0.84 * w, y + 0.62 * h));
        painter.drawLine(QPointF(x + 0.84 * w, y + 0.38 * h), QPointF(x + 0.64 * w, y + 0.62 * h));
        return;
    }
    const QPointF centre(x + 0.54 * w, y + 0.5 * h);
    for (const double radius : {0.14 * w, 0.27 * w})
        painter.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
                        -45 * 16, 90 * 16);
}

void SoundControls::DrawCaption(QPainter& painter, const CanvasFit& fit, const Screen& screen) {
    band_ = {};
    words_ = {};
    if (!preferences_.CaptionsOn()) return;
    const std::string_view playing = audio_.PlayingNarration();
    if (playing.empty()) return;
    const Text* said = narrations_.TextOf(playing);
    if (said == nullptr) return;
    const QString text = QString::fromUtf16(said->data(), static_cast<qsizetype>(said->size()));

    const QFont font = Font(kText, fit);
    const double padding = kBandPadding * fit.scale;
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
    // Above the bottom row, from its bottom edge up; or at the top, from below the speaker button
    // down (an AR page's: from the page's top edge up, over its title and hint; a caption long
    // enough to reach the speaker button's row writes its words left of the button, so that the
    // button, drawn after the band, hides none of them).
    struct Placed {
        QRectF band, words;
    };
    const auto place = [&](bool top) {
        const float edge =
            top ? (screen.arPage ? kPageTop : kCanvasHeight - kBandTop) : kBandBottom;
        const QRectF across = InWindow({kBandMargin, edge, kCanvasWidth - kBandMargin, edge}, fit);
        const auto sized = [&](double wordsRight) {
            const QRectF wrap(across.left() + padding, 0, wordsRight - across.left() - 2 * padding,
                              1e6);
            double height =
                QFontMetricsF(font).boundingRect(wrap, flags, text).height() + 2 * padding;
            if (top && screen.arPage)
                height = std::max(height, double{(kHintTop - kPageTop) * fit.scale});
            const bool down = top && !screen.arPage;
            const QRectF band(across.left(), down ? across.top() : across.top() - height,
                              across.width(), height);
            return Placed{band, QRectF(wrap.left(), band.top() + padding, wrap.width(),
                                       height - 2 * padding)};
        };
        const Placed wide = sized(across.right());
        const QRectF speaker = InWindow(Rect(Control::Speaker), fit);
        if (!wide.words.intersects(speaker)) return wide;
        return sized(speaker.left() + padding - kBandMargin / 2 * fit.scale);
    };
    // The sound panel, open, is a panel like the screen's: the band keeps out from under it
    // rather than showing its words around it.
    const auto clear = [&](const QRectF& band) {
        if (open_ && InWindow(PanelRect(), fit).intersects(band)) return false;
        return std::none_of(screen.panels.begin(), screen.panels.end(),
                            [&](const QRectF& panel) { return panel.intersects(band); });
    };
    // An AR page keeps its page and model clear: the band goes at the top first.
    for (const bool top : {screen.arPage, !screen.arPage}) {
        const Placed placed = place(top);
        if (!clear(placed.band)) continue;
        band_ = placed.band;
        words_ = placed.words;
        break;
    }
    if (band_.isEmpty()) return;
    painter.setPen(Qt::NoPen);
    // Opaque: the title and hint it lies over must not show through the words.
    painter.setBrush(QColor(0, 0, 0));
    painter.drawRoundedRect(band_, 16 * fit.scale, 16 * fit.scale);
    // A frame drawn only in part (beside a turning model) sets no words that lie clear of it.
    if (painter.hasClipping() && !painter.clipBoundingRect().intersects(words_)) return;
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(words_, flags, text);
}

}  // namespace arbook
