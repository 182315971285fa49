// A printed button on the virtual page is drawn about half a finger across; in a real window a
// press anywhere in a square of 100 reference pixels around it covers it, and where the squares
// of neighbours overlap the nearer one takes the press.

#include <gtest/gtest.h>

#include "tests/desktop/window/WindowTest.h"

namespace arbook::test {
namespace {

class PrintPress : public WindowTest {
  protected:
    std::vector<const Hit*> Prints() const {
        std::vector<const Hit*> prints;
        for (const Hit& hit : window_->Drawn().hits)
            if (hit.kind == Hit::Kind::Print) prints.push_back(&hit);
        return prints;
    }
    // Presses the mouse at a point and says which printed button it covers, then lets go.
    const VirtualButton* CoveredBy(QPointF at) {
        QTest::mousePress(window_.get(), Qt::LeftButton, {}, at.toPoint());
        Frames(2);
        const VirtualButton* covered = nullptr;
        for (const Hit* hit : Prints())
            if (hit->print.Get()->IsPressed()) {
                EXPECT_EQ(covered, nullptr) << "one press covers one printed button";
                covered = hit->print.Get();
            }
        QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, at.toPoint());
        Frames(2);
        for (const Hit* hit : Prints()) EXPECT_FALSE(hit->print.Get()->IsPressed());
        return covered;
    }
};

TEST_F(PrintPress, APressWithinAHundredPixelsOfAPrintedButtonCoversTheNearestOne) {
    Open(ARBOOK_CONTENT_DIR);
    app_->GetEngine().Scenes().LoadScene(u"ARSceneEnglish");
    Frames(2);
    CloseHelp();
    app_->Sound().SetCaptionsOn(false);
    Frames(1);
    const float scale = FitCanvas(540, 960).scale;
    // 100 reference pixels, less what rounding to whole window pixels may take.
    const double half = 100 * scale / 2 - 2;

    struct Print {
        const VirtualButton* print;
        QPointF centre;
        QRectF drawn;
    };
    std::vector<Print> prints;
    for (const Hit* hit : Prints()) {
        EXPECT_LT(hit->rect.width(), 100 * scale) << "drawn smaller than its press area";
        prints.push_back({hit->print.Get(), hit->rect.center(), hit->rect});
    }
    ASSERT_GE(prints.size(), 4u);
    // Of the printed buttons whose square holds a point, the nearest.
    const auto nearest = [&](QPointF at) {
        const VirtualButton* best = nullptr;
        double least = 1e18;
        for (const Print& p : prints) {
            QRectF square(0, 0, std::max<double>(100 * scale, p.drawn.width()),
                          std::max<double>(100 * scale, p.drawn.height()));
            square.moveCenter(p.centre);
            const QPointF d = p.centre - at;
            if (square.contains(at) && QPointF::dotProduct(d, d) < least) {
                least = QPointF::dotProduct(d, d);
                best = p.print;
            }
        }
        return best;
    };
    for (const auto& [print, centre, drawn] : prints) {
        EXPECT_EQ(CoveredBy(centre), print);
        // Beyond the drawn ring, at the square's edges and corners.
        for (const QPointF offset : {QPointF(-half, 0), QPointF(half, 0), QPointF(0, -half),
                                     QPointF(0, half), QPointF(-half, -half), QPointF(half, half)})
            EXPECT_EQ(CoveredBy(centre + offset), nearest(centre + offset))
                << offset.x() << "," << offset.y();
        // Left and right of a button no neighbour is nearer: the press is its own.
        EXPECT_EQ(CoveredBy(centre + QPointF(-half, 0)), print);
        EXPECT_EQ(CoveredBy(centre + QPointF(half, 0)), print);
    }
    // Well beyond the squares, in the middle of the page, a press covers nothing printed.
    const QRectF sheet = SheetOf(*Find("SkullPage")->GetComponent<ImageTarget>());
    EXPECT_EQ(CoveredBy({sheet.center().x(), prints.front().centre.y()}), nullptr);
}

}  // namespace
}  // namespace arbook::test
