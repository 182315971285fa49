/*
 * Plays the scene's clips, keeping one Playback for each video player, found by its address. Play
 * makes it at first use and reuses it for later clips; the sink's signal stores each new picture,
 * which Frame hands to the window. Stop destroys the Playback and its last picture with it.
 */
#include "desktop/window/QtVideoOutput.h"

#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include "core/Services.h"

namespace arbook {

struct QtVideoOutput::Playback {
    QMediaPlayer player;
    QVideoSink sink;
    QImage frame;
};

QtVideoOutput::QtVideoOutput(std::filesystem::path bundle, Logger& log)
    : bundle_(std::move(bundle)), log_(log) {}

QtVideoOutput::~QtVideoOutput() = default;

void QtVideoOutput::Play(const VideoPlayer& player, const AssetPath& clip, bool loop) {
    auto& playback = playbacks_[&player];
    // The signals are connected only when the Playback is made; doing it at each Play would store
    // every frame several times.
    if (!playback) {
        playback = std::make_unique<Playback>();
        playback->player.setVideoSink(&playback->sink);
        // The Playback is held by pointer, so this address stays good when the map changes, and
        // the connection ends with the sink.
        Playback* live = playback.get();
        QObject::connect(&live->sink, &QVideoSink::videoFrameChanged, &live->sink,
                         [live](const QVideoFrame& frame) { live->frame = frame.toImage(); });
        QObject::connect(&live->player, &QMediaPlayer::errorOccurred, &live->player,
                         [this, path = clip.path](QMediaPlayer::Error, const QString& why) {
                             log_.Error("video " + path + ": " + why.toStdString());
                         });
    }
    // Otherwise the last picture of the clip before would show until the new one delivers its
    // first.
    playback->frame = QImage();
    playback->player.setLoops(loop ? QMediaPlayer::Infinite : 1);
    playback->player.setSource(
        QUrl::fromLocalFile(QString::fromStdString((bundle_ / clip.path).string())));
    playback->player.play();
}

void QtVideoOutput::Stop(const VideoPlayer& player) {
    // The player's object may be gone already: only its address is used.
    if (auto found = playbacks_.find(&player); found != playbacks_.end()) playbacks_.erase(found);
}

QImage QtVideoOutput::Frame(const VideoPlayer& player) const {
    const auto found = playbacks_.find(&player);
    return found == playbacks_.end() ? QImage() : found->second->frame;
}

}  // namespace arbook
