/*
 * Runs a camera on two threads joined by one-place slots. Capture reads a picture into pending_,
 * Track takes it, looks for the pages and publishes a shot in latest_, and the window's thread
 * steers both through LookFor and Advance and collects with Latest and TakeNotes. One mutex guards
 * the shared fields, and one condition variable wakes whoever waits on them. Counters of pictures
 * and page lists tell each side whether the other has caught up.
 */
#include "desktop/camera/feed/TrackedFeed.h"

#include <cmath>
#include <exception>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "desktop/camera/feed/CameraPose.h"

namespace arbook {
namespace {

// One to three digits name a device: "0" and "12" do, while "1234" is taken for a file. The limit
// also keeps std::stoi in range.
bool IsDeviceNumber(const std::string& text) {
    return !text.empty() && text.size() < 4 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

QImage ToQImage(const cv::Mat& frame) {
    cv::Mat rgb;
    if (frame.type() == CV_8UC1)
        cv::cvtColor(frame, rgb, cv::COLOR_GRAY2RGB);
    else if (frame.type() == CV_8UC4)
        cv::cvtColor(frame, rgb, cv::COLOR_BGRA2RGB);
    else
        cv::cvtColor(frame, rgb, cv::COLOR_BGR2RGB);
    // This QImage only borrows the pixels of rgb, which are freed on return; copy() gives the
    // result its own. The step is passed because QImage would otherwise assume rows padded to four
    // bytes.
    return QImage(rgb.data, rgb.cols, rgb.rows, static_cast<qsizetype>(rgb.step),
                  QImage::Format_RGB888)
        .copy();
}

// The tracker for a list of pages, with each page's place in its reports; pages that cannot be
// looked for say why.
struct PagesTracker {
    tracking::PageTracker tracker;
    std::vector<std::size_t> pageOf;  // the list's place of each tracker target
    std::vector<cv::Size> sizes;
};

// Pages that fail are skipped with a line in problems, and the rest are still tracked.
PagesTracker MakeTracker(const std::vector<PageToFind>& pages, double focal,
                         std::vector<std::string>& problems) {
    tracking::TrackerOptions options;
    options.focalLength = focal;
    PagesTracker made{tracking::PageTracker(options), {}, std::vector<cv::Size>(pages.size())};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PageToFind& page = pages[i];
        if (page.picture.empty()) {
            problems.push_back("camera: page " + page.name +
                               " names no page picture; it is not looked for");
            continue;
        }
        tracking::TargetPage target{page.name, cv::imread(page.picture.string()), {}};
        for (const PageButton& button : page.buttons)
            target.buttons.push_back({button.name, button.area});
        if (target.page.empty()) {
            problems.push_back("camera: page " + page.name + ": its picture " +
                               page.picture.string() + " cannot be read; it is not looked for");
            continue;
        }
        // Taken before the target is moved away.
        const cv::Size size = target.page.size();
        try {
            made.tracker.AddTarget(std::move(target));
        } catch (const std::exception& refused) {
            problems.push_back("camera: page " + page.name +
                               " is not looked for: " + refused.what());
            continue;
        }
        // The tracker counts only the pages it accepted. If the second of three is skipped, pageOf
        // is {0, 2}, and the tracker's target 1 is page 2 of the list.
        made.pageOf.push_back(i);
        made.sizes[i] = size;
    }
    return made;
}

}  // namespace

// The report still carries the tracker's own target number; Track replaces it with the place in
// the list.
PageReport ToPageReport(const tracking::TargetReport& seen, cv::Size page, cv::Size picture) {
    PageReport report{seen.target, seen.status, seen.covered, std::nullopt};
    if (!Found(seen.status) || page.width <= 0) return report;
    // From page pixels to page widths.
    const double width = page.width;
    // Scaling on the right acts on the page's side: for a picture 800 pixels wide, x = 0.5 page
    // widths becomes pixel 400 before the homography applies. At 1200 pixels high, its aspect
    // below is 1.5.
    const cv::Matx33d h = seen.pose.homography * cv::Matx33d::diag({width, width, 1.0});
    PageHomography homography;
    for (int k = 0; k < 9; ++k) homography[static_cast<std::size_t>(k)] = h.val[k];
    report.sight = SightOfPage(homography, CameraLens::Typical(picture.width, picture.height),
                               static_cast<float>(page.height) / static_cast<float>(page.width));
    return report;
}

Result<std::unique_ptr<CameraFeed>> TrackedFeed::Open(const std::string& camera, bool scripted) {
    cv::VideoCapture capture;
    const bool file = !IsDeviceNumber(camera);
    if (file) {
        // With an error code to fill, the check returns false for a path it cannot examine instead
        // of throwing.
        std::error_code missing;
        if (!std::filesystem::is_regular_file(camera, missing))
            return Failure("camera: " + camera + " is neither a device number nor a video file");
        capture.open(camera, cv::CAP_FFMPEG);
        if (!capture.isOpened())
            return Failure("camera: the video file " + camera + " cannot be played");
    } else {
        capture.open(std::stoi(camera), cv::CAP_V4L2);
        if (!capture.isOpened())
            return Failure("camera: the video device /dev/video" + camera + " cannot be opened");
        // Without a queue of old pictures in the driver, what is tracked is what is there now.
        capture.set(cv::CAP_PROP_BUFFERSIZE, 1);
    }
    return std::unique_ptr<CameraFeed>(new TrackedFeed(std::move(capture), camera, file, scripted));
}

TrackedFeed::TrackedFeed(cv::VideoCapture capture, std::string name, bool file, bool scripted)
    : capture_(std::move(capture)), name_(std::move(name)), file_(file), scripted_(scripted) {
    const double rate = capture_.get(cv::CAP_PROP_FPS);
    // A rate the file reports as zero, negative, not finite or above 1000 is ignored, and rate_
    // keeps its initial value.
    if (file_ && std::isfinite(rate) && rate > 0 && rate <= 1000) rate_ = rate;
    // Started last, since Capture uses rate_ as soon as it runs.
    capturing_ = std::thread([this] { Capture(); });
    tracking_ = std::thread([this] { Track(); });
}

TrackedFeed::~TrackedFeed() {
    {
        // Set under the lock, so that a thread between testing its condition and going to sleep
        // cannot miss it.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // A device's read ends with its next picture.
    capturing_.join();
    tracking_.join();
}

std::uint64_t TrackedFeed::LookFor(std::vector<PageToFind> pages) {
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        // Once started, the clock stays started: a later empty list does not pause the file.
        playing_ = playing_ || !pages.empty();
        pages_ = std::move(pages);
        number = ++pagesNumber_;
    }
    wake_.notify_all();
    return number;
}

void TrackedFeed::Advance(double seconds) {
    if (!file_) return;
    std::unique_lock lock(mutex_);
    if (playing_) clock_ += seconds;
    // The index, from 0, of the picture due now: at 25 pictures a second and 0.5 seconds, 12.5
    // rounds down to 12.
    const auto due = static_cast<std::uint64_t>(std::floor(clock_ * rate_));
    wake_.notify_all();
    if (!scripted_) return;
    wake_.wait(lock, [&] {
        // Caught up means that the newest picture handed over has been tracked and is at or past
        // the one due, or that the file has ended. The shot must also be about the latest pages,
        // unless the file ended without giving a picture: no shot will come then, and waiting for
        // one would not end.
        const bool caughtUp =
            shotNumber_ == pendingNumber_ && (ended_ || (pendingNumber_ > 0 && shotIndex_ >= due));
        return stopping_ || (caughtUp && (pendingNumber_ == 0 || shotPages_ == pagesNumber_));
    });
}

// The shared pointer keeps a shot alive for its holder after Track has published the next.
std::shared_ptr<const CameraShot> TrackedFeed::Latest() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

std::vector<CameraFeed::Note> TrackedFeed::TakeNotes() {
    std::lock_guard lock(mutex_);
    return std::exchange(notes_, {});
}

void TrackedFeed::Stop(Note note) {
    {
        std::lock_guard lock(mutex_);
        notes_.push_back(std::move(note));
        // Also releases a scripted Advance, which would otherwise wait for a picture that is not
        // coming.
        ended_ = true;
    }
    wake_.notify_all();
}

void TrackedFeed::Capture() {
    std::uint64_t read = 0;  // pictures taken from the source, the skipped ones too
    for (;;) {
        cv::Mat picture;  // a buffer of its own, handed on whole
        if (file_) {
            // Picture k is due at k / rate seconds; the ones whose time passed unseen are skipped
            // without being decoded.
            std::uint64_t due = 0;
            {
                std::unique_lock lock(mutex_);
                // Picture 0 is due at clock 0, so it is read before the clock starts.
                wake_.wait(
                    lock, [&] { return stopping_ || clock_ * rate_ >= static_cast<double>(read); });
                if (stopping_) return;
                due = static_cast<std::uint64_t>(std::floor(clock_ * rate_));
            }
            bool more = true;
            // With read at 3 and 7 due, pictures 3 to 6 are grabbed and dropped, and the read
            // below decodes picture 7.
            while (more && read < due) {
                more = capture_.grab();
                read += more ? 1 : 0;
            }
            if (more) more = capture_.read(picture);
            if (!more) {
                Stop({false, "camera: " + name_ + " ended after " + std::to_string(read) +
                                 " pictures; its last picture stays in view"});
                return;
            }
        } else {
            if (!capture_.read(picture)) {
                Stop({true, "camera: /dev/video" + name_ + " gives no more pictures"});
                return;
            }
        }
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            // Replaces a picture Track has not taken yet. The number counts pictures handed over,
            // while the index is the place in the source, so skipped pictures make them differ.
            pending_ = std::move(picture);
            ++pendingNumber_;
            pendingIndex_ = read;
        }
        ++read;
        wake_.notify_all();
    }
}

void TrackedFeed::Track() {
    std::uint64_t tracked = 0, trackedIndex = 0, trackedPages = 0, shots = 0;
    cv::Mat picture;
    std::vector<PageToFind> pages;
    std::optional<PagesTracker> tracker;
    cv::Size trackerFrame;
    bool failed = false;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Either a new picture or a new list of pages is work; both may be picked up in one
            // turn.
            wake_.wait(lock, [&] {
                return stopping_ || pendingNumber_ != tracked || pagesNumber_ != trackedPages;
            });
            if (stopping_) return;
            if (pendingNumber_ != tracked) {
                picture = std::move(pending_);
                tracked = pendingNumber_;
                trackedIndex = pendingIndex_;
            }
            if (pagesNumber_ != trackedPages) {
                // Copied, so that loading page pictures and tracking run without the lock and do
                // not hold up the window's calls.
                pages = pages_;
                trackedPages = pagesNumber_;
                tracker.reset();
            }
        }
        // New pages with no new picture (a file that ended) are looked for in the last one.
        if (picture.empty()) continue;
        std::vector<std::string> problems;
        // A change of picture size needs a new tracker too, because the focal length it is given
        // follows from the size.
        if (!tracker || trackerFrame != picture.size()) {
            trackerFrame = picture.size();
            tracker =
                MakeTracker(pages, CameraLens::Typical(picture.cols, picture.rows).focal, problems);
        }
        auto shot = std::make_shared<CameraShot>();
        shot->number = ++shots;
        shot->pages = trackedPages;
        try {
            for (const tracking::TargetReport& seen : tracker->tracker.Process(picture)) {
                const std::size_t page = tracker->pageOf.at(seen.target);
                PageReport report = ToPageReport(seen, tracker->sizes.at(page), picture.size());
                report.target = page;
                shot->reports.push_back(std::move(report));
            }
            failed = false;
        } catch (const std::exception& error) {
            // Said once, not for every picture while it lasts.
            if (!failed)
                problems.push_back(std::string("camera: tracking failed: ") + error.what());
            failed = true;
            // Reports gathered before the failure are dropped, but the shot is still published: a
            // scripted Advance waits for its number.
            shot->reports.clear();
        }
        shot->picture = ToQImage(picture);
        {
            // The shot and its three numbers change together, so when Advance finds them caught
            // up, Latest already returns that shot.
            std::lock_guard lock(mutex_);
            latest_ = std::move(shot);
            shotNumber_ = tracked;
            shotIndex_ = trackedIndex;
            shotPages_ = trackedPages;
            for (auto& line : problems) notes_.push_back({true, std::move(line)});
        }
        wake_.notify_all();
    }
}

}  // namespace arbook
