#include "desktop/camera/TrackerAdapter.h"

#include <algorithm>

#include "core/Object.h"
#include "core/SceneGraph.h"
#include "engine/input/InputDriver.h"

namespace arbook {
namespace {

TargetStatus FromTracker(tracking::TargetStatus status) {
    switch (status) {
        case tracking::TargetStatus::NoPose:
            return TargetStatus::NoPose;
        case tracking::TargetStatus::Limited:
            return TargetStatus::Limited;
        case tracking::TargetStatus::Tracked:
            return TargetStatus::Tracked;
        case tracking::TargetStatus::ExtendedTracked:
            return TargetStatus::ExtendedTracked;
    }
    return TargetStatus::NoPose;
}

// The page an object belongs to: the nearest image target above it.
const ImageTarget* OwnerOf(const Object& object) {
    for (const Object* at = object.Parent(); at != nullptr; at = at->Parent())
        if (const auto* target = at->GetComponent<ImageTarget>()) return target;
    return nullptr;
}

}  // namespace

bool TrackerAdapter::Gather(const SceneGraph& graph, const std::filesystem::path& bundle) {
    std::vector<Page> found;
    std::vector<PageToFind> pages;
    graph.ForEachObject([&](const Object& object) {
        if (ImageTarget* target = object.GetComponent<ImageTarget>()) {
            Page page;
            page.target = target;
            page.status = target->Status();
            found.push_back(std::move(page));
            pages.push_back({ToUtf8(object.Name()),
                             target->Page().path.empty() ? std::filesystem::path{}
                                                         : bundle / target->Page().path,
                             {}});
        }
        if (VirtualButton* button = object.GetComponent<VirtualButton>()) {
            const ImageTarget* owner = OwnerOf(object);
            for (std::size_t i = 0; i < found.size(); ++i)
                if (found[i].target.Get() == owner) {
                    found[i].buttons.emplace_back(button);
                    found[i].covered.push_back(button->IsPressed());
                    pages[i].buttons.emplace_back(ToUtf8(object.Name()), button->Area());
                }
        }
    });
    const auto same = [](const Page& a, const Page& b) {
        return a.target.Get() == b.target.Get() &&
               std::equal(a.buttons.begin(), a.buttons.end(), b.buttons.begin(), b.buttons.end(),
                          [](const auto& x, const auto& y) { return x.Get() == y.Get(); });
    };
    if (pages == pages_ &&
        std::equal(found.begin(), found.end(), tracked_.begin(), tracked_.end(), same))
        return false;
    tracked_ = std::move(found);
    pages_ = std::move(pages);
    looking_ = 0;
    return true;
}

void TrackerAdapter::Apply(const CameraShot& shot, InputDriver& driver) {
    if (shot.pages != looking_ || looking_ == 0) return;
    const CameraLens lens = CameraLens::Typical(shot.picture.width(), shot.picture.height());
    std::vector<const tracking::TargetReport*> reports(tracked_.size(), nullptr);
    for (const auto& report : shot.reports)
        if (report.target < reports.size()) reports[report.target] = &report;

    for (std::size_t i = 0; i < tracked_.size(); ++i) {
        Page& page = tracked_[i];
        ImageTarget* target = page.target.Get();
        if (target == nullptr) continue;
        const tracking::TargetReport* report = reports[i];
        const TargetStatus status =
            report != nullptr ? FromTracker(report->status) : TargetStatus::NoPose;

        page.sight.reset();
        const cv::Size size = i < shot.pageSizes.size() ? shot.pageSizes[i] : cv::Size();
        if (report != nullptr && Found(status) && size.width > 0) {
            // From page pixels to page widths.
            const double width = size.width;
            const cv::Matx33d h = report->pose.homography * cv::Matx33d::diag({width, width, 1.0});
            PageHomography homography;
            for (int k = 0; k < 9; ++k) homography[static_cast<std::size_t>(k)] = h.val[k];
            page.sight = SightOfPage(
                homography, lens, static_cast<float>(size.height) / static_cast<float>(size.width));
        }

        // Buttons follow the tracker while the page is posed; a page out of sight has nothing
        // covered; a limited view cannot tell, so the buttons stay as they were.
        std::vector<bool> covered = page.covered;
        if (status == TargetStatus::NoPose) std::fill(covered.begin(), covered.end(), false);
        if (Found(status) && report != nullptr)
            for (std::size_t b = 0; b < covered.size(); ++b)
                covered[b] = b < report->covered.size() && report->covered[b];

        // Releases before the page goes, presses after it came.
        for (std::size_t b = 0; b < covered.size(); ++b)
            if (page.covered[b] && !covered[b])
                if (VirtualButton* button = page.buttons[b].Get()) driver.Uncover(*button);
        if (status != page.status)
            driver.Report(*target, status, page.sight ? page.sight->pose : TargetPose{});
        for (std::size_t b = 0; b < covered.size(); ++b)
            if (!page.covered[b] && covered[b])
                if (VirtualButton* button = page.buttons[b].Get()) driver.Cover(*button);
        page.status = status;
        page.covered = std::move(covered);
    }
}

const CameraSight* TrackerAdapter::SightOf(const ImageTarget& target) const {
    for (const Page& page : tracked_)
        if (page.target.Get() == &target) return page.sight ? &*page.sight : nullptr;
    return nullptr;
}

}  // namespace arbook
