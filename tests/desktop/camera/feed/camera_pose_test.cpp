// The camera's pose from the page's homography: the model's world, seen through the view and the
// projection made from it, lands where a real camera with that pose would put it.

#include "desktop/camera/feed/CameraPose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

namespace arbook {
namespace {

constexpr float kAspect = 1.414f;

struct Camera {
    cv::Matx33d k;
    cv::Matx33d r;
    cv::Vec3d t;
    // A point of the page's frame (page widths, y down from the top-left corner, z into the page)
    // in picture pixels.
    cv::Point2d See(cv::Vec3d page) const {
        const cv::Vec3d p = k * (r * page + t);
        return {p[0] / p[2], p[1] / p[2]};
    }
    PageHomography Homography() const {
        const cv::Matx33d h =
            k * cv::Matx33d(r(0, 0), r(0, 1), t[0], r(1, 0), r(1, 1), t[1], r(2, 0), r(2, 1), t[2]);
        PageHomography out;
        for (std::size_t i = 0; i < 9; ++i) out[i] = h.val[i] / h.val[8];
        return out;
    }
};

// The renderer's world point, through the view and projection, in picture pixels.
cv::Point2d Drawn(const PageCamera& camera, glm::vec3 world, const CameraLens& lens) {
    const glm::vec4 clip = camera.projection * camera.view * glm::vec4(world, 1.0f);
    return {(clip.x / clip.w + 1) / 2 * static_cast<double>(lens.width),
            (1 - clip.y / clip.w) / 2 * static_cast<double>(lens.height)};
}

Camera Looking(const CameraLens& lens, cv::Vec3d turn, cv::Vec3d shift) {
    cv::Matx33d r;
    cv::Rodrigues(turn, r);
    return {cv::Matx33d(lens.focal, 0, lens.width / 2.0, 0, lens.focal, lens.height / 2.0, 0, 0, 1),
            r, shift};
}

TEST(CameraPose, ThePageAndWhatStandsOnItLandWhereTheCameraSeesThem) {
    struct Case {
        const char* name;
        cv::Vec3d turn;   // the page's rotation in the camera, as a Rodrigues vector
        cv::Vec3d shift;  // the page's top-left corner in the camera, in page widths
    };
    const Case cases[] = {
        {"straight above", {0, 0, 0}, {-0.5, -0.7, 1.6}},
        {"tilted away", {0.4, 0, 0}, {-0.5, -0.5, 1.8}},
        {"turned and tilted", {0.3, -0.25, 0.5}, {-0.3, -0.8, 2.0}},
        {"upside down, close", {0, 0, 3.0}, {0.5, 0.7, 1.2}},
    };
    const CameraLens lens = CameraLens::Typical(480, 640);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Camera real = Looking(lens, c.turn, c.shift);
        const auto sight = SightOfPage(real.Homography(), lens, kAspect);
        ASSERT_TRUE(sight.has_value());
        // World (x, y, z) is the page point (x + 1/2, z + aspect/2) at height y.
        const struct {
            glm::vec3 world;
        } points[] = {{{-0.5f, 0, -kAspect / 2}},
                      {{0.5f, 0, kAspect / 2}},
                      {{0, 0, 0}},
                      {{0, 0.4f, 0}},
                      {{0.2f, 0.25f, -0.3f}}};
        for (const auto& point : points) {
            const glm::vec3 w = point.world;
            const cv::Point2d expected = real.See({w.x + 0.5, w.z + kAspect / 2, -w.y});
            const cv::Point2d drawn = Drawn(sight->camera, w, lens);
            EXPECT_NEAR(drawn.x, expected.x, 0.05);
            EXPECT_NEAR(drawn.y, expected.y, 0.05);
        }
        // The engine's pose is the same camera: the page's axes and origin as it sees them.
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                EXPECT_NEAR(sight->pose.camera[static_cast<std::size_t>(row * 4 + column)],
                            real.r(row, column), 1e-4);
            EXPECT_NEAR(sight->pose.camera[static_cast<std::size_t>(row * 4 + 3)], real.t[row],
                        1e-4);
        }
    }
}

TEST(CameraPose, AnotherFocalLengthStillLaysThePageExactlyWhereItIsSeen) {
    const CameraLens lens = CameraLens::Typical(640, 480);
    const Camera real = Looking(lens, {0.35, 0.2, 0.1}, {-0.4, -0.6, 1.7});
    CameraLens guess = lens;
    guess.focal *= 0.7;
    const auto sight = SightOfPage(real.Homography(), guess, kAspect);
    ASSERT_TRUE(sight.has_value());
    for (const glm::vec3 corner :
         {glm::vec3(-0.5f, 0, -kAspect / 2), glm::vec3(0.5f, 0, -kAspect / 2),
          glm::vec3(0.5f, 0, kAspect / 2), glm::vec3(-0.5f, 0, kAspect / 2)}) {
        const cv::Point2d expected = real.See({corner.x + 0.5, corner.z + kAspect / 2, 0});
        const cv::Point2d drawn = Drawn(sight->camera, corner, lens);
        EXPECT_NEAR(drawn.x, expected.x, 0.05);
        EXPECT_NEAR(drawn.y, expected.y, 0.05);
    }
}

TEST(CameraPose, AHomographyNoCameraInFrontOfThePageCouldSeeGivesNoSight) {
    const CameraLens lens = CameraLens::Typical(640, 480);
    PageHomography mirrored = Looking(lens, {0, 0, 0}, {-0.5, -0.7, 1.6}).Homography();
    for (std::size_t i = 0; i < 9; i += 3) mirrored[i] = -mirrored[i];  // x flipped
    const struct {
        const char* name;
        PageHomography homography;
        CameraLens lens;
    } cases[] = {
        {"all zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}, lens},
        {"not a number", {NAN, 0, 0, 0, 1, 0, 0, 0, 1}, lens},
        {"the page seen from behind", mirrored, lens},
        {"no picture", Looking(lens, {0, 0, 0}, {-0.5, -0.7, 1.6}).Homography(), CameraLens{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SightOfPage(c.homography, c.lens, kAspect).has_value());
    }
}

}  // namespace
}  // namespace arbook
