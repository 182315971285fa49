// The sound panel speaks the screen's language, in a real window over the bundled books: on a
// Hindi screen its toggles say "संगीत चालू", "वाचन चालू" and "उपशीर्षक चालू", on an English
// one "Music on", "Narration on" and "Captions on", and on a screen of both languages English.

#include <gtest/gtest.h>

#include <QPainter>

#include "tests/desktop/window/WindowTest.h"

namespace arbook::test {
namespace {

using Control = SoundControls::Control;

constexpr QRgb kToggleOn = 0xff287841;

// The toggle as the panel draws it: white text at the controls' size centred on its green.
QImage Drawn(const QString& text, QSize size, float scale) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kToggleOn);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::white);
    painter.setFont(WindowFont(static_cast<int>(std::lround(44 * scale))));
    painter.drawText(QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignCenter, text);
    return image;
}

// How many pixels of a region of the window differ in brightness from a drawn text.
long Unlike(const QImage& shown, const QRect& region, const QImage& text) {
    long unlike = 0;
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x)
            if (std::abs(qGray(shown.pixel(region.left() + x, region.top() + y)) -
                         qGray(text.pixel(x, y))) > 80)
                ++unlike;
    return unlike;
}

class SoundLanguage : public WindowTest {
  protected:
    // Opens a scene and the sound panel, and says which of the two texts each toggle shows.
    void ExpectToggles(const std::u16string& scene, bool hindi) {
        app_->GetEngine().Scenes().LoadScene(scene);
        Frames(2);
        Click(Control::Speaker);
        ASSERT_TRUE(window_->Sound().PanelOpen());
        const struct {
            Control control;
            const char* english;
            const char* inHindi;
        } toggles[] = {{Control::MusicMute, "Music on", "संगीत चालू"},
                       {Control::NarrationMute, "Narration on", "वाचन चालू"},
                       {Control::Captions, "Captions on", "उपशीर्षक चालू"}};
        const float scale = FitCanvas(540, 960).scale;
        for (const auto& toggle : toggles) {
            // Inside the rounded corners, where only the text differs.
            const QRect region =
                OnPage(SoundControls::Rect(toggle.control)).toAlignedRect().adjusted(6, 6, -6, -6);
            const QImage english = Drawn(toggle.english, region.size(), scale);
            const QImage inHindi = Drawn(QString::fromUtf8(toggle.inHindi), region.size(), scale);
            const long likeEnglish = Unlike(window_->Shown(), region, english);
            const long likeHindi = Unlike(window_->Shown(), region, inHindi);
            if (hindi)
                EXPECT_LT(likeHindi * 4, likeEnglish) << toggle.inHindi;
            else
                EXPECT_LT(likeEnglish * 4, likeHindi) << toggle.english;
        }
        Click(Control::Speaker);
    }
};

TEST_F(SoundLanguage, HindiScreensHaveAHindiPanelAndOthersAnEnglishOne) {
    Open(ARBOOK_CONTENT_DIR, QMediaDevices::defaultAudioOutput(), AsIfHeard);
    ExpectToggles(u"ARSceneHindi", true);
    ExpectToggles(u"GameSceneHindi", true);
    ExpectToggles(u"AnaRealDilemmaHindi", true);
    ExpectToggles(u"DinoARSceneEnglish", false);
    ExpectToggles(u"GameSceneEnglish", false);
    // Home and the language selection speak both languages: English, as before.
    ExpectToggles(u"HomePage", false);
    ExpectToggles(u"LanguageSelection", false);
}

}  // namespace
}  // namespace arbook::test
