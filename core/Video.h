#pragma once
// Video: a player that takes a clip and plays it, and the output that shows it.

#include <string_view>

#include "core/Object.h"
#include "core/Reflection.h"

namespace arbook {

class VideoPlayer;

class VideoOutput {
  public:
    virtual ~VideoOutput() = default;
    // A looping clip starts again from its beginning whenever it ends.
    virtual void Play(const VideoPlayer& player, const AssetPath& clip, bool loop) = 0;
    virtual void Stop(const VideoPlayer& player) = 0;
};

class VideoPlayer final : public Component {
  public:
    static constexpr std::string_view TypeName = "VideoPlayer";
    static void Register(TypeBuilder<VideoPlayer>& type);

    void SetClip(AssetPath value) { clip = std::move(value); }
    const AssetPath& Clip() const { return clip; }
    // Starts the clip from its beginning; a player without a clip stays still.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    bool Loops() const { return loop; }

  private:
    AssetPath clip;
    bool loop = false;
    bool playing_ = false;
};

// A list of children the window lays out one under the other and lets the user scroll; copies
// made under it join the list.
class ScrollList final : public Component {
  public:
    static constexpr std::string_view TypeName = "ScrollList";
    static void Register(TypeBuilder<ScrollList>& type);

    float Spacing() const { return spacing; }

  private:
    float spacing = 24;  // reference pixels between two children
};

}  // namespace arbook
