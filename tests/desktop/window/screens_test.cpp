// The bundled screens in a real window. Every text as the window sets it: shaped with the window's
// fonts, laid out as the renderer lays it out, inside its own box at the smallest size the window
// takes and at the sizes people give it, and clear of the bar of the list it scrolls in. And a
// dialog over a screen: what lies under it can be neither read nor pressed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <string>
#include <vector>

#include "app/DesktopApp.h"
#include "core/CanvasLayout.h"
#include "core/InputField.h"
#include "core/Widgets.h"
#include "desktop/window/BookWindow.h"
#include "desktop/window/Fonts.h"
#include "desktop/window/SceneRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneList.h"
#include "tests/desktop/window/WindowTest.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

QRectF ToQRect(const WindowRect& r) {
    return {r.left, r.top, r.width, r.height};
}

QString ToQString(const Text& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The scroll list an object is stacked in, when the list holds more than it shows and so draws
// its bar: the items it stacks, with the spacing after each, are taller than the list.
const Object* ScrollingListAbove(const Object& object) {
    for (const Object* up = object.Parent(); up != nullptr; up = up->Parent()) {
        const auto* list = up->GetComponent<ScrollList>();
        if (list == nullptr) continue;
        float content = 0;
        for (std::size_t i = 0; i < up->ChildCount(); ++i)
            if (up->Child(i).ActiveSelf())
                content += CanvasRectOf(up->Child(i)).Height() + list->Spacing();
        return content > CanvasRectOf(*up).Height() ? up : nullptr;
    }
    return nullptr;
}

class Screens : public test::WindowTest {
  protected:
    void SetUp() override { WindowTest::Open(ARBOOK_CONTENT_DIR, QAudioDevice()); }

    // The window at another size; the window itself keeps to its smallest.
    void Open(QSize size) {
        window_->resize(size);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    // The share of a region's pixels near a colour.
    double Share(const QRectF& region, QColor colour) const {
        const QImage& shown = window_->Shown();
        const QRect area = region.toAlignedRect().intersected(shown.rect());
        long near = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                if (std::abs(pixel.red() - colour.red()) +
                        std::abs(pixel.green() - colour.green()) +
                        std::abs(pixel.blue() - colour.blue()) <=
                    12)
                    ++near;
            }
        return area.isEmpty() ? 0 : static_cast<double>(near) / (area.width() * area.height());
    }
    void Type(const std::string& path, Text units) {
        auto* field = Find(path)->GetComponent<InputField>();
        ASSERT_NE(field, nullptr) << path;
        window_->Driver().Type(*field, std::move(units), 0);
        Frames(1);
    }

    // Every label of the active scene, shown or not, measured in a window of `size`; a text
    // beyond its box, or under its list's bar, is one failure naming the scene and the object.
    void Measure(const std::string& scene, QSize size) {
        QImage page(size, QImage::Format_RGB32);
        QPainter painter(&page);
        const CanvasFit fit =
            FitCanvas(static_cast<float>(size.width()), static_cast<float>(size.height()));
        const std::string where = scene + " at " + std::to_string(size.width()) + "x" +
                                  std::to_string(size.height()) + ": ";
        app_->GetEngine().Graph().SceneRoot().ForEachDescendant([&](const Object& object) {
            const auto* label = object.GetComponent<Label>();
            if (label == nullptr || label->GetText().empty()) return;
            ++measured_;
            const QRectF box = ToQRect(ToWindow(CanvasRectOf(object), fit));
            const LabelSetting setting = SceneRenderer::SetLabel(*label, fit);
            painter.setFont(setting.font);
            const QRectF used =
                painter.boundingRect(box, setting.flags, ToQString(label->GetText()));
            // Half a pixel for the rounding of a box's edges to the window's pixels.
            if (!box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(used))
                ADD_FAILURE() << where << object.AddressPath() << ": \"" << ToUtf8(label->GetText())
                              << "\" needs " << used.width() << "x" << used.height()
                              << " px in a box of " << box.width() << "x" << box.height();
            if (const Object* list = ScrollingListAbove(object)) {
                const QRectF bar =
                    SceneRenderer::ScrollBarTrack(ToQRect(ToWindow(CanvasRectOf(*list), fit)));
                if (box.right() > bar.left())
                    ADD_FAILURE() << where << object.AddressPath()
                                  << ": the text's box runs under its list's scroll bar";
            }
        });
    }

    // The sizes a window is given beside its smallest: the default, a phone's, the reference
    // canvas itself and two landscape screens, where the canvas is letterboxed by its height.
    void MeasureAtEverySize(const std::string& scene) {
        Measure(scene, window_->size());
        for (const QSize size : {QSize(540, 960), QSize(720, 1280), QSize(1080, 1920),
                                 QSize(1280, 720), QSize(1366, 768)})
            Measure(scene, size);
    }

    int measured_ = 0;
};

TEST_F(Screens, TheWindowGoesNoSmallerThanItsSmallestSize) {
    Open({200, 300});
    EXPECT_EQ(window_->size(), BookWindow::kSmallestSize);
    window_->resize(BookWindow::kSmallestSize.width() + 1, BookWindow::kSmallestSize.height());
    EXPECT_EQ(window_->width(), BookWindow::kSmallestSize.width() + 1) << "and grows from there";
}

TEST_F(Screens, EveryTextOfEveryScreenFitsItsBoxAtEveryWindowSize) {
    Open({1, 1});
    ASSERT_EQ(window_->size(), BookWindow::kSmallestSize);
    const auto list = SceneList::Read(ARBOOK_CONTENT_DIR);
    ASSERT_TRUE(list);
    for (int i = 0; i < list->Count(); ++i) {
        const std::string name = list->At(i).name;
        app_->GetEngine().Scenes().LoadScene(FromUtf8(name));
        Frames(2);
        ASSERT_EQ(ToUtf8(app_->GetEngine().Scenes().ActiveSceneName()), name);
        MeasureAtEverySize(name);
        // The registration forms' status lines say what is missing once something is typed.
        const std::string form = "Canvas/LoginPanel";
        if (name == "Onboarding") {
            window_->Driver().Click(
                *Find("Canvas/ConsentPanel/ExploreButton")->GetComponent<Button>());
            Frames(2);
        }
        if (Find(form + "/MobileNumber") != nullptr) {
            Type(form + "/MobileNumber", u"9");
            MeasureAtEverySize(name + ", a digit typed");
        }
    }
    EXPECT_GT(measured_, 1000) << "every screen's texts were measured";
}

// Home's dialogs, each opened by its button: the books under it are gone from the picture, and a
// press where a book lies, on the dialog's sheet or on its card beside its own buttons, opens no
// book and leaves the dialog open.
TEST_F(Screens, ADialogHidesTheScreenUnderItAndTakesThePressesThatLandBesideItsButtons) {
    Open({540, 960});
    app_->GetEngine().Scenes().LoadScene(u"HomePage");
    Frames(2);
    const QColor book = QColor::fromRgbF(0.98f, 0.75f, 0.2f);
    const struct {
        const char* opener;
        const char* dialog;
        const char* pressedOn;  // a book the dialog lies over
    } cases[] = {
        {"Canvas/QuitButton", "Canvas/QuitPanel", "Canvas/DefaultBook"},          // on the sheet
        {"Canvas/QuitButton", "Canvas/QuitPanel", "Canvas/DinoBook"},             // on the card
        {"Canvas/GrownUpsButton", "Canvas/GrownUpsPanel", "Canvas/DefaultBook"},  // its title
        {"Canvas/GrownUpsButton", "Canvas/GrownUpsPanel", "Canvas/AnaBook"},      // its message
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " over " + c.pressedOn);
        const QRectF under = Region(c.pressedOn);
        EXPECT_GT(Share(under, book), 0.3) << "the book shows before";
        window_->Driver().Click(*Find(c.opener)->GetComponent<Button>());
        Frames(2);
        ASSERT_TRUE(Shown(c.dialog));
        EXPECT_EQ(Share(under, book), 0) << "nothing of the book shows through";
        Click(under.center());
        EXPECT_EQ(ToUtf8(app_->GetEngine().Scenes().ActiveSceneName()), "HomePage");
        EXPECT_TRUE(Shown(c.dialog));
        Find(c.dialog)->Hide();
        Frames(2);
    }
    // Closed, the books take presses again.
    Click(Region("Canvas/AnaBook").center());
    EXPECT_EQ(ToUtf8(app_->GetEngine().Scenes().ActiveSceneName()), "AnaLanguageSelection");
}

// A press on a panel beside a field, where nothing takes it, takes the focus away from the field as
// a press on the empty screen does: what is typed next goes nowhere.
TEST_F(Screens, APressOnAPanelBesideAFieldTakesItsFocusAway) {
    Open({540, 960});
    window_->Driver().Click(*Find("Canvas/ConsentPanel/ExploreButton")->GetComponent<Button>());
    Frames(2);
    auto* name = Find("Canvas/LoginPanel/Name")->GetComponent<InputField>();
    Click(Region("Canvas/LoginPanel/Name").center());
    QTest::keyClicks(window_.get(), "Asha");
    Frames(1);
    ASSERT_EQ(name->GetText(), u"Asha");
    // On the login panel's title: the panel's card takes the press.
    Click(Region("Canvas/LoginPanel/Title").center());
    QTest::keyClicks(window_.get(), "x");
    Frames(1);
    EXPECT_EQ(name->GetText(), u"Asha");
}

}  // namespace
}  // namespace arbook
