#pragma once
// The app's sound: voices that play decoded clips into two buses, music and narration, each with
// a volume and a mute; the music ducks while a narration plays. The app's thread sends commands;
// the audio thread renders. Render allocates nothing and takes no lock, and its output depends
// only on the commands, on how many frames were rendered between them and on which chunk found a
// clip still decoding on a worker Ready, so tests compare sample buffers exactly.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/CommandQueue.h"
#include "engine/audio/DecodedClip.h"

namespace arbook {

enum class AudioBus : std::uint8_t { Music, Narration };

// Who plays: a source's Play restarts its own clip and its Stop silences only its own voices.
using SourceId = std::uintptr_t;

class Mixer {
  public:
    // Voices beyond this take the place of the oldest one.
    static constexpr std::size_t MaxVoices = 32;
    // Commands sent between two renders; more are refused.
    static constexpr std::size_t QueueCapacity = 1024;
    // The music's level while a narration plays, and the time it takes to get there and back.
    static constexpr float DuckLevel = 0.3f;
    static constexpr double DuckSeconds = 0.1;
    // The time a volume or mute change takes, so that a change never clicks.
    static constexpr double GainSeconds = 0.01;
    // The fade of a stopped or restarted voice, for the same reason.
    static constexpr double FadeSeconds = 0.005;
    // Frames mixed at a time: the size of the mixer's own buffers.
    static constexpr std::size_t ChunkFrames = 512;

    explicit Mixer(AudioFormat format = {});
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // From the app's thread only. Each command takes effect at the start of the next Render; each
    // returns false when the queue is full and the command was dropped. A clip must be in the
    // mixer's format and outlive the mixer's use of it (ClipCache keeps them).

    // Starts the source's clip from its beginning, fading out the one it plays; a null clip only
    // fades that one out. One-shots of the source go on. A clip not Ready yet starts from its
    // beginning at the first chunk that finds it Ready.
    bool Play(SourceId source, const DecodedClip* clip, AudioBus bus, bool loop);
    // Plays the clip once beside whatever the source plays.
    bool PlayOneShot(SourceId source, const DecodedClip& clip, AudioBus bus);
    // Fades out every voice of the source, one-shots included.
    bool Stop(SourceId source);
    // 0 to 1; values outside are clamped.
    bool SetVolume(AudioBus bus, float volume);
    bool SetMuted(AudioBus bus, bool muted);

    // From the audio thread only: `frames` interleaved frames into `out`, replacing what it held.
    void Render(float* out, std::size_t frames);

    // What the last Render left playing, readable from any thread: the narration started last
    // that is still playing (null when none), and the number of voices.
    const DecodedClip* PlayingNarration() const {
        return playingNarration_.load(std::memory_order_acquire);
    }
    std::size_t Voices() const { return voiceCount_.load(std::memory_order_acquire); }

    const AudioFormat& Format() const { return format_; }

  private:
    enum class Kind : std::uint8_t { Play, PlayOneShot, Stop, Volume, Mute };
    struct Command {
        Kind kind = Kind::Stop;
        AudioBus bus = AudioBus::Music;
        bool flag = false;  // loop for Play, muted for Mute
        float volume = 0;
        SourceId source = 0;
        const DecodedClip* clip = nullptr;
    };
    struct Voice {
        const DecodedClip* clip = nullptr;  // null: the voice is free
        SourceId source = 0;
        std::size_t position = 0;
        std::uint64_t order = 0;  // when it started, to find the oldest
        std::size_t fadeLeft = 0;
        AudioBus bus = AudioBus::Music;
        bool loop = false;
        bool oneShot = false;
        bool fading = false;
    };
    struct Bus {
        float volume = 1;
        bool muted = false;
        float gain = 1;         // where the ramp toward volume (or 0 when muted) is now
        bool sounding = false;  // whether a voice played on it in the last chunk
        float Target() const { return muted ? 0.0f : volume; }
    };

    bool Send(const Command& command);
    void Apply(const Command& command);
    void Start(const Command& command, bool oneShot);
    void FadeOut(Voice& voice) const;
    Voice& FreeVoice();
    // Adds the voice's next frames (at most `frames`) into `into`; returns how many it added.
    std::size_t MixVoice(Voice& voice, float* into, std::size_t frames) const;
    void RenderChunk(float* out, std::size_t frames);
    void Publish();
    Bus& BusOf(AudioBus bus) { return bus == AudioBus::Music ? music_ : narration_; }

    AudioFormat format_;
    std::size_t channels_;
    std::size_t duckFrames_;
    float gainStep_;
    std::size_t fadeFrames_;
    float fadeScale_;

    CommandQueue<Command, QueueCapacity> commands_;

    // Touched by the audio thread only.
    std::array<Voice, MaxVoices> voices_{};
    std::uint64_t nextOrder_ = 0;
    Bus music_;
    Bus narration_;
    // Frames into the duck's ramp: 0 at full level, duckFrames_ at DuckLevel. A count rather
    // than a sum of steps, so that the ramp does not drift.
    std::size_t duck_ = 0;
    std::vector<float> musicMix_;
    std::vector<float> narrationMix_;

    std::atomic<const DecodedClip*> playingNarration_{nullptr};
    std::atomic<std::size_t> voiceCount_{0};
};

}  // namespace arbook
