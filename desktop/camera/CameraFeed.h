#pragma once
// The camera of an AR scene: pictures from a video device or a video file, read on one thread
// and tracked on another, so that the window's frames never wait for a device. Each hands on
// only its latest: a picture the tracker had no time for is skipped, never queued.
//
// A file plays at its own frame rate on the clock the window advances (the frames' own times),
// once, from when the first pages are looked for (the first AR page opens): until then it shows
// its first picture, as a camera not yet pointed at the book. At its end the last picture stays
// in view, as a camera held still. Under a script its frames wait for the tracker: each frame
// has the picture due at its time tracked, so a script in the window sees the same pictures and
// the same reports at the same moments on every machine, however fast the machine tracks.
// Played for a person, a file never holds a frame up.

#include <QImage>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/videoio.hpp>

#include "core/Result.h"
#include "tracking/PageTracker.h"

namespace arbook {

// A page to look for: its picture on disk and its printed buttons.
struct PageToFind {
    std::string name;
    std::filesystem::path picture;
    std::vector<tracking::PrintedButton> buttons;
    friend bool operator==(const PageToFind&, const PageToFind&) = default;
};

// One camera picture and what the tracker saw in it.
struct CameraShot {
    std::uint64_t number = 0;  // counts the pictures tracked
    QImage picture;
    // Which list of pages the reports are about, as LookFor numbered it; a report's target is
    // its page's place in that list, and its homography goes from page pixels.
    std::uint64_t pages = 0;
    std::vector<tracking::TargetReport> reports;
    // Each page's picture in pixels, empty for a page that is not looked for.
    std::vector<cv::Size> pageSizes;
};

class CameraFeed {
  public:
    // `camera` is N for the video device /dev/videoN, anything else a video file; why in one
    // line when it cannot be opened. A file under a `scripted` window waits for the tracker at
    // each frame.
    static Result<std::unique_ptr<CameraFeed>> Open(const std::string& camera,
                                                    bool scripted = false);
    ~CameraFeed();
    CameraFeed(const CameraFeed&) = delete;
    CameraFeed& operator=(const CameraFeed&) = delete;

    // The pages to track from now on (a scene's); returns the number the shots about them carry.
    // The first pages start a file's clock.
    std::uint64_t LookFor(std::vector<PageToFind> pages);
    // The window's frame: a file's clock moves on by its length once it started; under a script,
    // the call returns once the file's picture due then is tracked for the latest pages (or the
    // file ended and its last picture is).
    void Advance(double seconds);
    // The latest tracked picture; none before the first.
    std::shared_ptr<const CameraShot> Latest() const;
    // What happened since the last call that the log should hear, a line each, for the log on
    // the window's thread: problems, and a file's end.
    struct Note {
        bool problem = true;
        std::string line;
    };
    std::vector<Note> TakeNotes();

  private:
    CameraFeed(cv::VideoCapture capture, std::string name, bool file, bool scripted);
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
