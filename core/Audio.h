#pragma once
// Sound: an audio source bound to a clip, and the output that plays it. A source keeps the state
// that matters to the app (which clip plays, since when), so every backend agrees on it.

#include <string>
#include <string_view>

#include "core/Object.h"
#include "core/Reflection.h"

namespace arbook {

class AudioSource;

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void Play(const AudioSource& source, const AssetPath& clip, bool loop) = 0;
    virtual void PlayOneShot(const AudioSource& source, const AssetPath& clip) = 0;
    virtual void Stop(const AudioSource& source) = 0;
    // The clip's length in seconds, read from its file; 0 for a file that cannot be read.
    virtual double ClipSeconds(const AssetPath& clip) = 0;
};

class AudioSource final : public Component {
  public:
    static constexpr std::string_view TypeName = "AudioSource";
    static void Register(TypeBuilder<AudioSource>& type);

    // Starts the clip from its beginning, also when it is already playing. A source of a group
    // first stops the other sources of its group in the scene: one narration speaks at a time.
    void Play();
    // Stops the clip and the one-shots still sounding; no effect on a silent source.
    void Stop();
    // Plays a clip once without cutting off what the source is playing.
    void PlayOneShot(const AssetPath& oneShot);
    bool IsPlaying() const;
    // When the clip last started, in the runtime's time.
    double StartedAt() const { return startedAt_; }

    const AssetPath& Clip() const { return clip; }
    void SetClip(AssetPath value) { clip = std::move(value); }
    double ClipLength() const;

    void Awake() override;
    // A source destroyed while it plays falls silent.
    void OnDestroy() override;

  private:
    void StopOthersOfGroup();
    // Whether the clip or a one-shot still sounds.
    bool Audible() const;

    AssetPath clip;
    bool loop = false;
    bool playOnAwake = false;
    std::string group;
    bool playing_ = false;
    double startedAt_ = 0;
    double oneShotsEnd_ = 0;  // when the last one-shot still sounding ends, in the runtime's time
};

}  // namespace arbook
