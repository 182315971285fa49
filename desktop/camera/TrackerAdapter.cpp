/*
 * Turns a stream of camera shots into single changes for the input driver. Follow rebuilds the
 * list of pages from the scene and keeps it only if it differs from the last; Apply compares each
 * report with the status and covered flags remembered in tracked_ and passes on the differences.
 * After Follow returns true, shots are ignored until Looking gives the number of the new list.
 */
#include "desktop/camera/TrackerAdapter.h"

#include <algorithm>

#include "core/Object.h"
#include "engine/input/InputDriver.h"

namespace arbook {

bool TrackerAdapter::Follow(const std::vector<ScenePage>& scene,
                            const std::filesystem::path& bundle) {
    std::vector<Page> followed;
    std::vector<PageToFind> pages;
    for (const ScenePage& seen : scene) {
        ImageTarget* target = seen.target.Get();
        if (target == nullptr) continue;
        Page page;
        page.target = target;
        // Starts from what the target and its buttons hold now, so that the first shot brings only
        // real differences: a button already pressed is not pressed again.
        page.status = target->Status();
        PageToFind toFind{
            ToUtf8(target->Owner().Name()),
            target->Page().path.empty() ? std::filesystem::path{} : bundle / target->Page().path,
            {}};
        for (const Ref<VirtualButton>& printed : seen.buttons) {
            VirtualButton* button = printed.Get();
            if (button == nullptr) continue;
            page.buttons.emplace_back(button);
            page.covered.push_back(button->IsPressed());
            toFind.buttons.push_back({ToUtf8(button->Owner().Name()), button->Area()});
        }
        followed.push_back(std::move(page));
        pages.push_back(std::move(toFind));
    }
    // Compares the objects themselves, because a scene loaded again can have equal names and
    // pictures but new targets and buttons.
    const auto same = [](const Page& a, const Page& b) {
        return a.target.Get() == b.target.Get() &&
               std::equal(a.buttons.begin(), a.buttons.end(), b.buttons.begin(), b.buttons.end(),
                          [](const auto& x, const auto& y) { return x.Get() == y.Get(); });
    };
    if (pages == pages_ &&
        std::equal(followed.begin(), followed.end(), tracked_.begin(), tracked_.end(), same))
        return false;
    // Reached only on a difference; otherwise the old list stays, with the statuses, covered flags
    // and sights gathered so far.
    tracked_ = std::move(followed);
    pages_ = std::move(pages);
    // Shots still on their way number their reports by the old list, so none may be applied yet.
    looking_ = 0;
    return true;
}

void TrackerAdapter::Apply(const CameraShot& shot, InputDriver& driver) {
    if (shot.pages != looking_ || looking_ == 0) return;
    // Sorted by place in the list. A page without a report, such as one whose picture could not be
    // read, keeps a null here and counts as NoPose below.
    std::vector<const PageReport*> reports(tracked_.size(), nullptr);
    for (const auto& report : shot.reports)
        if (report.target < reports.size()) reports[report.target] = &report;

    for (std::size_t i = 0; i < tracked_.size(); ++i) {
        Page& page = tracked_[i];
        ImageTarget* target = page.target.Get();
        if (target == nullptr) continue;
        const PageReport* report = reports[i];
        const TargetStatus status = report != nullptr ? report->status : TargetStatus::NoPose;
        // A limited view is not drawn on, whatever pose it had.
        page.sight = report != nullptr && Found(status) ? report->sight : std::nullopt;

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
        // Stored after the driver calls, as the loops above need the old flags to find the
        // changes.
        page.covered = std::move(covered);
    }
}

// The result points into tracked_, so a later Apply or Follow can change it or leave it dangling.
const CameraSight* TrackerAdapter::SightOf(const ImageTarget& target) const {
    for (const Page& page : tracked_)
        if (page.target.Get() == &target) return page.sight ? &*page.sight : nullptr;
    return nullptr;
}

}  // namespace arbook
