#pragma once
// Video through Qt Multimedia: one media player per video player of the scene, its frames kept
// for the window to draw into the player's rectangle. No sound: narration and music are the
// audio output's.

#include <QImage>
#include <filesystem>
#include <map>
#include <memory>

#include "core/Video.h"

class QMediaPlayer;
class QVideoSink;

namespace arbook {

class Logger;

class QtVideoOutput final : public VideoOutput {
  public:
    QtVideoOutput(std::filesystem::path bundle, Logger& log);
    ~QtVideoOutput() override;

    void Play(const VideoPlayer& player, const AssetPath& clip, bool loop) override;
    void Stop(const VideoPlayer& player) override;
    // The last frame shown for the player; a null image before the first one.
    QImage Frame(const VideoPlayer& player) const;

  private:
    struct Playback;
    std::filesystem::path bundle_;
    Logger& log_;
    std::map<const VideoPlayer*, std::unique_ptr<Playback>> playbacks_;
};

}  // namespace arbook
