// Without 3D, a camera's page still carries its model: the flat page view lays the pieces' tiles
// on the page as the camera sees it, and nothing of the page itself over the picture.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include "desktop/window/PageView.h"

namespace arbook {
namespace {

QGuiApplication& Gui() {
    static int argc = 1;
    static char name[] = "camera_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

TEST(FlatPageOnCamera, ThePiecesLieOnThePageWhereTheCameraSeesIt) {
    Gui();
    // A page 200 px wide seen tilted: its far edge shorter than its near one.
    const QPolygonF page({{0, 0}, {1, 0}, {1, 1.414}, {0, 1.414}});
    const QPolygonF seen({{120, 60}, {300, 70}, {340, 380}, {60, 360}});
    QTransform pageToWindow;
    ASSERT_TRUE(QTransform::quadToQuad(page, seen, pageToWindow));

    const struct {
        const char* name;
        std::vector<bool> shown;
    } cases[] = {{"the whole model", {true, true, true, true}},
                 {"one piece", {false, true, false, false}},
                 {"none", {false, false, false, false}}};
    long whole = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageDrawing drawing;
        ModelOnPage model;
        for (std::size_t i = 0; i < c.shown.size(); ++i)
            model.pieces.push_back({"Piece" + std::to_string(i), c.shown[i]});
        drawing.models.push_back(model);
        drawing.camera = PageOnCamera{{}, pageToWindow};
        QImage picture(400, 400, QImage::Format_RGB32);
        picture.fill(QColor(128, 128, 128));
        {
            QPainter painter(&picture);
            FlatPageView().Draw(painter, QRectF(0, 0, 400, 400), drawing);
        }
        long colourful = 0, outside = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixelColor(x, y).hsvSaturationF() < 0.4) continue;
                ++colourful;
                if (!seen.containsPoint(QPointF(x, y), Qt::OddEvenFill)) ++outside;
            }
        EXPECT_EQ(outside, 0) << "every tile lies on the page";
        if (c.shown[0]) whole = colourful;
        if (c.name == std::string("one piece")) {
            EXPECT_GT(colourful, 200);
            EXPECT_LT(colourful, whole / 2);
        }
        if (c.name == std::string("none")) {
            EXPECT_EQ(colourful, 0);
        }
    }
}

}  // namespace
}  // namespace arbook
