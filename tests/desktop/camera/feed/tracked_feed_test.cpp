// The tracker's report as the window hears it: the pose in page widths, and a sight to draw the
// model with only while the page is found.

#include "desktop/camera/feed/TrackedFeed.h"

#include <gtest/gtest.h>

namespace arbook {
namespace {

// A page 1000 pixels wide seen straight on, filling the middle of a 640x480 picture.
tracking::TargetReport Seen(TargetStatus status) {
    tracking::TargetReport seen;
    seen.target = 3;
    seen.status = status;
    seen.covered = {true, false};
    seen.pose.homography = cv::Matx33d(0.3, 0, 170, 0, 0.3, 30, 0, 0, 1);
    return seen;
}

TEST(TrackedFeed, AFoundPageHasItsSightInPageWidths) {
    for (const TargetStatus status : {TargetStatus::Tracked, TargetStatus::ExtendedTracked}) {
        SCOPED_TRACE(std::string(TargetStatusName(status)));
        const PageReport report = ToPageReport(Seen(status), {1000, 1414}, {640, 480});
        EXPECT_EQ(report.target, 3u);
        EXPECT_EQ(report.status, status);
        EXPECT_EQ(report.covered, (std::vector<bool>{true, false}));
        ASSERT_TRUE(report.sight.has_value());
        EXPECT_NEAR(report.sight->pose.homography[0], 300, 1e-3);
        EXPECT_NEAR(report.sight->pose.homography[2], 170, 1e-3);
        EXPECT_NEAR(report.sight->pose.homography[4], 300, 1e-3);
    }
}

TEST(TrackedFeed, APageNotFoundOrNotLookedForHasNoSight) {
    const struct Case {
        const char* name;
        TargetStatus status;
        cv::Size page;
    } cases[] = {
        {"out of sight", TargetStatus::NoPose, {1000, 1414}},
        {"seen askew", TargetStatus::Limited, {1000, 1414}},
        {"a page whose picture could not be read", TargetStatus::Tracked, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageReport report = ToPageReport(Seen(c.status), c.page, {640, 480});
        EXPECT_EQ(report.status, c.status);
        EXPECT_EQ(report.covered, (std::vector<bool>{true, false}));
        EXPECT_FALSE(report.sight.has_value());
    }
}

}  // namespace
}  // namespace arbook
