#pragma once
// The camera feed itself (CameraFeed.h says what it does): pictures read with OpenCV's video
// readers on one thread and tracked by the page tracker on another.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/videoio.hpp>

#include "desktop/camera/CameraFeed.h"
#include "tracking/PageTracker.h"

namespace arbook {

// What the tracker saw of a page as the window hears it: `page` is the page's picture, `picture`
// the camera's, both in pixels.
PageReport ToPageReport(const tracking::TargetReport& seen, cv::Size page, cv::Size picture);

class TrackedFeed final : public CameraFeed {
  public:
    static Result<std::unique_ptr<CameraFeed>> Open(const std::string& camera, bool scripted);
    ~TrackedFeed() override;
    TrackedFeed(const TrackedFeed&) = delete;
    TrackedFeed& operator=(const TrackedFeed&) = delete;

    std::uint64_t LookFor(std::vector<PageToFind> pages) override;
    void Advance(double seconds) override;
    std::shared_ptr<const CameraShot> Latest() const override;
    std::vector<Note> TakeNotes() override;

  private:
    TrackedFeed(cv::VideoCapture capture, std::string name, bool file, bool scripted);
    void Capture();
    void Track();
    // The source gives no more pictures: the note says why.
    void Stop(Note note);

    cv::VideoCapture capture_;
    const std::string name_;
    const bool file_;
    const bool scripted_;
    double rate_ = 30;  // a file's pictures a second

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool playing_ = false;  // a file's clock runs: pages were looked for
    double clock_ = 0;      // seconds the window has played a file for
    cv::Mat pending_;       // the latest picture not yet tracked
    std::uint64_t pendingNumber_ = 0;
    std::uint64_t pendingIndex_ = 0;  // a file's picture: its place in the file, from 0
    bool ended_ = false;              // no more pictures will come
    // What the latest shot is of: the picture's number and place, and the pages' number.
    std::uint64_t shotNumber_ = 0, shotIndex_ = 0, shotPages_ = 0;
    std::vector<PageToFind> pages_;
    std::uint64_t pagesNumber_ = 0;
    std::shared_ptr<const CameraShot> latest_;
    std::vector<Note> notes_;
    std::thread capturing_, tracking_;
};

}  // namespace arbook
