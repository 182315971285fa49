// Drawing the page with its model on Mesa's software renderer, judged by what a picture must
// show: a piece's pixels appear when it is shown and vanish when it is hidden, the model turns,
// the page lies under it, and the virtual page's view keeps the whole model in sight.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "core/Tracking.h"
#include "tests/desktop/model/PageCanvas.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

const char* const kOrgans[] = {
    "Brain",         "Ear",     "Eye",      "Skull",     "Throat",
    "Heart",         "Kidney",  "Lungs",    "Stomach",   "MuscularSystem",
    "NervousSystem", "Ribcage", "Skeleton", "SpinalCord"};

Quat Turn(float degrees, glm::vec3 axis) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), axis);
    return {q.w, q.x, q.y, q.z};
}

// The pixels a model's picture covers: all but the untouched framebuffer.
std::vector<QPoint> Covered(const QImage& image) {
    std::vector<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != test::kUntouched) points.push_back({x, y});
    return points;
}

test::Hue Compare(QRgb pixel, const ModelPiece& piece) {
    test::Hue hue = test::Hue::kOther;
    for (const ModelPrimitive& primitive : piece.primitives) {
        const test::Hue seen = test::Compare(pixel, primitive.baseColor);
        if (seen == test::Hue::kSame) return seen;
        if (seen == test::Hue::kCannotTell) hue = seen;
    }
    return hue;
}

// Most of a picture whose hue tells shows the piece's colours.
void ExpectColoursOf(const ModelPiece& piece, const QImage& image,
                     const std::vector<QPoint>& covered) {
    std::size_t same = 0, other = 0;
    for (const QPoint& p : covered) {
        const test::Hue hue = Compare(image.pixel(p), piece);
        same += hue == test::Hue::kSame;
        other += hue == test::Hue::kOther;
    }
    EXPECT_GE(same + other, covered.size() / 3);
    EXPECT_GE(same, (same + other) * 8 / 10) << other << " pixels of other colours";
}

TEST(PageRenderer, EachPieceAppearsWhenShownAndVanishesWhenHidden) {
    test::PageCanvas canvas(180, 320);
    ASSERT_TRUE(canvas.Ready());
    for (const char* organ : kOrgans) {
        SCOPED_TRACE(organ);
        const OrganModel model = test::LoadModel(organ);
        canvas.Renderer().SetModel(model);
        const std::vector<std::string_view> all = test::PieceNames(model);
        const QImage whole = canvas.DrawModel(all);
        for (const ModelPiece& piece : model.Pieces()) {
            SCOPED_TRACE(piece.name);
            const std::string_view only[] = {piece.name};
            const QImage alone = canvas.DrawModel(only);
            const std::vector<QPoint> covered = Covered(alone);
            ASSERT_GE(covered.size(), 8u);
            // Alone, the piece is drawn in its own colours, lit.
            ExpectColoursOf(piece, alone, covered);

            // Hidden, none of its pixels is left: whatever shows there now is another piece.
            std::vector<std::string_view> others;
            for (std::string_view name : all)
                if (name != piece.name) others.push_back(name);
            const QImage without = canvas.DrawModel(others);
            std::size_t left = 0;
            for (const QPoint& p : covered) left += without.pixel(p) == alone.pixel(p);
            EXPECT_LE(left, covered.size() / 50);
        }
        // Shown again, every piece is back as it was.
        EXPECT_EQ(test::Differences(canvas.DrawModel(all), whole), 0);
    }
}

TEST(PageRenderer, TurningTheModelTurnsItsPicture) {
    test::PageCanvas canvas;
    ASSERT_TRUE(canvas.Ready());
    const OrganModel model = test::LoadModel("Heart");
    canvas.Renderer().SetModel(model);
    const std::vector<std::string_view> all = test::PieceNames(model);
    const QImage front = canvas.DrawModel(all);
    const std::size_t covered = Covered(front).size();
    ASSERT_GT(covered, 1000u);
    const struct {
        float degrees;
        glm::vec3 axis;
        bool same;
    } cases[] = {{90, {0, 1, 0}, false}, {-40, {1, 0, 0}, false}, {360, {0, 1, 0}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const int changed =
            test::Differences(canvas.DrawModel(all, Turn(c.degrees, c.axis)), front);
        if (c.same) {
            EXPECT_LE(static_cast<std::size_t>(changed), covered / 100);
        } else {
            EXPECT_GE(static_cast<std::size_t>(changed), covered / 4);
        }
    }
}

TEST(PageRenderer, DrawsThePagePictureUnderTheModelOrLeavesTheCameraImage) {
    test::PageCanvas canvas;
    ASSERT_TRUE(canvas.Ready());
    const OrganModel model = test::LoadModel("Kidney");
    canvas.Renderer().SetModel(model);
    const std::vector<std::string_view> all = test::PieceNames(model);
    const QImage blank = canvas.Draw(all);
    // A page printed in green, of the blank page's shape, given after the blank page was drawn.
    std::vector<std::uint8_t> printed;
    for (int i = 0; i < 5 * 7; ++i) printed.insert(printed.end(), {40, 200, 60, 255});
    canvas.Renderer().SetPage(Texture{5, 7, printed});
    const QImage page = canvas.Draw(all);
    EXPECT_GE(test::Differences(page, blank), page.width() * page.height() / 5);
    const QImage overCamera = canvas.DrawModel(all);
    std::size_t green = 0, untouched = 0, modelOverCamera = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            green += page.pixel(x, y) == qRgb(40, 200, 60);
            untouched += overCamera.pixel(x, y) == test::kUntouched;
            modelOverCamera += overCamera.pixel(x, y) != test::kUntouched &&
                               overCamera.pixel(x, y) == page.pixel(x, y);
        }
    }
    const std::size_t pixels = static_cast<std::size_t>(page.width() * page.height());
    EXPECT_GE(green, pixels / 5);             // the picture, as printed
    EXPECT_GE(untouched, pixels / 2);         // no page where the camera shows it
    EXPECT_GE(modelOverCamera, pixels / 50);  // the same model either way
}

TEST(PageRenderer, TheVirtualPageKeepsEveryModelInViewAtAnyTurn) {
    const struct { int width, height; } screens[] = {{135, 240}, {240, 135}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.width);
        test::PageCanvas canvas(screen.width, screen.height);
        ASSERT_TRUE(canvas.Ready());
        for (const char* organ : kOrgans) {
            SCOPED_TRACE(organ);
            const OrganModel model = test::LoadModel(organ);
            canvas.Renderer().SetModel(model);
            const std::vector<std::string_view> all = test::PieceNames(model);
            for (float degrees : {0.0f, 90.0f, 180.0f, 270.0f}) {
                SCOPED_TRACE(degrees);
                const QImage image = canvas.DrawModel(all, Turn(degrees, {0, 1, 0}));
                std::size_t onEdge = 0;
                for (const QPoint& p : Covered(image))
                    onEdge += p.x() == 0 || p.y() == 0 || p.x() == image.width() - 1 ||
                              p.y() == image.height() - 1;
                EXPECT_EQ(onEdge, 0u);
                EXPECT_GE(Covered(image).size(),
                          static_cast<std::size_t>(image.width() * image.height() / 80));
            }
        }
    }
}

// The eye's cornea is a clear dome: on the page, where it covers the pupil, the picture is nearer
// the pupil drawn alone than the cornea drawn alone over the pale page.
TEST(PageRenderer, ThePupilShowsThroughTheCornea) {
    test::PageCanvas canvas;
    ASSERT_TRUE(canvas.Ready());
    const OrganModel model = test::LoadModel("Eye");
    canvas.Renderer().SetModel(model);
    const std::string_view pupil[] = {"Pupil"};
    const std::string_view cornea[] = {"Cornea"};
    const std::string_view both[] = {"Pupil", "Cornea"};
    const QImage corneaCovers = canvas.DrawModel(cornea);
    const QImage pupilAlone = canvas.Draw(pupil);
    const QImage corneaAlone = canvas.Draw(cornea);
    const QImage together = canvas.Draw(both);
    const auto apart = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b));
    };
    std::size_t under = 0, showing = 0;
    for (const QPoint& p : Covered(canvas.DrawModel(pupil))) {
        if (corneaCovers.pixel(p) == test::kUntouched) continue;
        ++under;
        const QRgb seen = together.pixel(p);
        showing += apart(seen, pupilAlone.pixel(p)) < apart(seen, corneaAlone.pixel(p));
    }
    ASSERT_GE(under, 100u);
    EXPECT_GE(showing, under * 9 / 10);
}

// The skull page of the default book, run by the engine: covering a printed button leaves only
// that part's pieces drawn, uncovering it brings the whole skull back.
TEST(PageRenderer, ACoveredButtonOfTheSkullPageLeavesOnlyItsPieceDrawn) {
    test::TestApp app(ARBOOK_CONTENT_DIR);
    app.Frames(1);
    app.engine->Scenes().LoadScene(u"ARSceneEnglish");
    app.Frames(2);
    ASSERT_EQ(app.ActiveScene(), "ARSceneEnglish");
    app.Find("SkullPage")->GetComponent<ImageTarget>()->Report(TargetStatus::Tracked);
    app.Frames(1);

    test::PageCanvas canvas;
    ASSERT_TRUE(canvas.Ready());
    const OrganModel model = test::LoadModel("Skull");
    canvas.Renderer().SetModel(model);
    const auto shownPieces = [&] {
        std::vector<std::string_view> shown;
        for (const ModelPiece& piece : model.Pieces())
            if (app.Shown("SkullPage/Skull/" + piece.name)) shown.push_back(piece.name);
        return shown;
    };
    const QImage whole = canvas.DrawModel(shownPieces());
    ASSERT_EQ(shownPieces().size(), 8u);

    VirtualButton* button =
        app.Find("SkullPage/Buttons/FrontalLobeButton")->GetComponent<VirtualButton>();
    button->Press();
    app.Frames(1);
    const QImage pressed = canvas.DrawModel(shownPieces());
    const ModelPiece& frontal = *model.Find("FrontalLobe");
    const std::vector<QPoint> covered = Covered(pressed);
    ASSERT_GE(covered.size(), 200u);
    ExpectColoursOf(frontal, pressed, covered);
    EXPECT_LT(covered.size(), Covered(whole).size() / 2);

    button->Release();
    app.Frames(1);
    EXPECT_EQ(test::Differences(canvas.DrawModel(shownPieces()), whole), 0);
}

}  // namespace
}  // namespace arbook
