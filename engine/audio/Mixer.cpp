/*
 * Mixes voices into a music buffer and a narration buffer, then adds the two into the caller's
 * output. The calls that play, stop or set levels only queue commands; Render takes them off the
 * queue on the audio thread, so voices and buses change there alone. After the commands, Render
 * mixes chunk by chunk and ends by publishing what is left playing through two atomics. Within a
 * chunk the voices are mixed before the gains are applied, because how far the music ducks depends
 * on how many frames the narration voices filled.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace arbook {
namespace {

// One step of a linear ramp: moves `value` toward `target` by at most `step`, landing on it.
float Approach(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

// At least one frame, because the ramps divide by these counts. At 48000 Hz, 0.005 s gives 240
// frames, 0.01 s gives 480 and 0.1 s gives 4800.
std::size_t FramesIn(double seconds, int rate) {
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(seconds * rate)));
}

}  // namespace

Mixer::Mixer(AudioFormat format)
    : format_(format),
      channels_(static_cast<std::size_t>(format.channels)),
      duckFrames_(FramesIn(DuckSeconds, format.rate)),
      gainStep_(1.0f / static_cast<float>(FramesIn(GainSeconds, format.rate))),
      fadeFrames_(FramesIn(FadeSeconds, format.rate)),
      fadeScale_(1.0f / static_cast<float>(fadeFrames_)),
      musicMix_(ChunkFrames * channels_),
      narrationMix_(ChunkFrames * channels_) {}

bool Mixer::Play(SourceId source, const DecodedClip* clip, AudioBus bus, bool loop) {
    return Send({Kind::Play, bus, loop, 0, source, clip});
}

bool Mixer::PlayOneShot(SourceId source, const DecodedClip& clip, AudioBus bus) {
    return Send({Kind::PlayOneShot, bus, false, 0, source, &clip});
}

bool Mixer::Stop(SourceId source) {
    // The bus is only a filler: Apply finds the voices of a Stop by source, on both buses.
    return Send({Kind::Stop, AudioBus::Music, false, 0, source, nullptr});
}

bool Mixer::SetVolume(AudioBus bus, float volume) {
    return Send({Kind::Volume, bus, false, std::clamp(volume, 0.0f, 1.0f), 0, nullptr});
}

bool Mixer::SetMuted(AudioBus bus, bool muted) {
    return Send({Kind::Mute, bus, muted, 0, 0, nullptr});
}

bool Mixer::Send(const Command& command) {
    return commands_.Push(command);
}

void Mixer::Render(float* out, std::size_t frames) {
    Command command;
    while (commands_.Pop(command)) Apply(command);
    // Commands were applied once, before the first chunk, so one pushed while chunks are being
    // mixed waits for the next call. Chunks keep within the two mix buffers: 1200 frames go as
    // 512, 512 and 176.
    while (frames > 0) {
        const std::size_t chunk = std::min(frames, ChunkFrames);
        RenderChunk(out, chunk);
        out += chunk * channels_;
        frames -= chunk;
    }
    Publish();
}

void Mixer::Apply(const Command& command) {
    switch (command.kind) {
        case Kind::Play:
            // Must come before Start: the new voice has the same source, so a later pass would
            // fade it out as well. The old voice and the new one overlap for the length of the
            // fade.
            for (Voice& voice : voices_)
                if (voice.clip != nullptr && voice.source == command.source && !voice.oneShot)
                    FadeOut(voice);
            Start(command, false);
            break;
        case Kind::PlayOneShot:
            Start(command, true);
            break;
        case Kind::Stop:
            for (Voice& voice : voices_)
                if (voice.clip != nullptr && voice.source == command.source) FadeOut(voice);
            break;
        case Kind::Volume:
            BusOf(command.bus).volume = command.volume;
            break;
        case Kind::Mute:
            BusOf(command.bus).muted = command.flag;
            break;
    }
}

void Mixer::Start(const Command& command, bool oneShot) {
    // A clip still decoding takes its voice now and sounds once it is there.
    if (command.clip == nullptr || (Ready(*command.clip) && command.clip->frames == 0)) return;
    Voice& voice = FreeVoice();
    // A voice taken from another clip still holds its position and fade; clearing them makes the
    // new clip start at frame 0 and at full gain.
    voice = Voice{};
    voice.clip = command.clip;
    voice.source = command.source;
    voice.order = nextOrder_++;
    voice.bus = command.bus;
    voice.loop = command.flag && !oneShot;
    voice.oneShot = oneShot;
}

void Mixer::FadeOut(Voice& voice) const {
    // A second stop must not refill fadeLeft, or the gain would jump back up in the middle of the
    // fade and click.
    if (voice.fading) return;
    voice.fading = true;
    voice.fadeLeft = fadeFrames_;
}

Mixer::Voice& Mixer::FreeVoice() {
    // A free voice, else the oldest of those fading out, else the oldest of all.
    Voice* oldest = nullptr;
    // With every voice taken, say order 3 playing and orders 7 and 9 fading, this picks 7: fading
    // counts before age.
    for (Voice& voice : voices_) {
        if (voice.clip == nullptr) return voice;
        if (oldest == nullptr || (voice.fading && !oldest->fading) ||
            (voice.fading == oldest->fading && voice.order < oldest->order))
            oldest = &voice;
    }
    return *oldest;
}

std::size_t Mixer::MixVoice(Voice& voice, float* into, std::size_t frames) const {
    const DecodedClip& clip = *voice.clip;
    // Waiting for its clip: nothing has sounded yet, so a stop needs no fade; a clip that turned
    // out not to decode is empty.
    if (const bool ready = Ready(clip); !ready || clip.frames == 0) {
        // A voice that is neither stopped nor ready keeps its clip and position 0, so the next
        // chunk asks again.
        if (voice.fading || ready) voice.clip = nullptr;
        return 0;
    }
    std::size_t done = 0;
    // Each pass runs to the nearest of chunk end, clip end and fade end. A looping clip of 300
    // frames fills a chunk of 512 with runs of 300 and 212 and stays at position 212. Position is
    // below clip.frames and a fading voice has frames left at the top of each pass, so no run is
    // empty and the loop ends.
    while (done < frames) {
        std::size_t run = std::min(frames - done, clip.frames - voice.position);
        if (voice.fading) run = std::min(run, voice.fadeLeft);
        const float* from = clip.samples.data() + voice.position * channels_;
        float* to = into + done * channels_;
        if (!voice.fading) {
            for (std::size_t i = 0; i < run * channels_; ++i) to[i] += from[i];
        } else {
            for (std::size_t frame = 0; frame < run; ++frame) {
                // Counted down before use: a fade of 240 frames goes from 239/240 to exactly 0 on
                // its last frame, so the voice is dropped at silence.
                --voice.fadeLeft;
                const float gain = static_cast<float>(voice.fadeLeft) * fadeScale_;
                for (std::size_t c = 0; c < channels_; ++c)
                    to[frame * channels_ + c] += from[frame * channels_ + c] * gain;
            }
        }
        done += run;
        voice.position += run;
        if (voice.fading && voice.fadeLeft == 0) {
            voice.clip = nullptr;
            break;
        }
        if (voice.position == clip.frames) {
            if (!voice.loop) {
                voice.clip = nullptr;
                break;
            }
            voice.position = 0;
        }
    }
    return done;
}

void Mixer::RenderChunk(float* out, std::size_t frames) {
    const std::size_t samples = frames * channels_;
    std::fill_n(musicMix_.data(), samples, 0.0f);
    std::fill_n(narrationMix_.data(), samples, 0.0f);
    // A bus that played nothing cannot click, so its gain goes straight to where it is set.
    for (Bus* bus : {&music_, &narration_})
        if (!bus->sounding) bus->gain = bus->Target();
    // Every narration voice plays from the chunk's first frame (commands apply between renders),
    // so the frames under narration are the chunk's first `narrated`.
    std::size_t narrated = 0;
    // Cleared only now, as the gains above needed the flags of the previous chunk.
    music_.sounding = false;
    narration_.sounding = false;
    for (Voice& voice : voices_) {
        if (voice.clip == nullptr) continue;
        if (voice.bus == AudioBus::Narration) {
            const std::size_t mixed = MixVoice(voice, narrationMix_.data(), frames);
            narrated = std::max(narrated, mixed);
            narration_.sounding = narration_.sounding || mixed > 0;
        } else {
            // MixVoice stands left of the ||; the other way round, a second music voice would be
            // skipped, neither heard nor moved on, once the first had sounded.
            music_.sounding = MixVoice(voice, musicMix_.data(), frames) > 0 || music_.sounding;
        }
    }

    const float musicTarget = music_.Target();
    const float narrationTarget = narration_.Target();
    const float duckScale = (1.0f - DuckLevel) / static_cast<float>(duckFrames_);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        // Frames from `narrated` on already ramp back, so the music starts to return at the frame
        // where the narration ends, even in mid-chunk.
        if (frame < narrated)
            duck_ = std::min(duck_ + 1, duckFrames_);
        else if (duck_ > 0)
            --duck_;
        // With 4800 duck frames, a duck_ of 2400 gives 1 - 2400 * 0.7 / 4800 = 0.65. The full
        // count takes DuckLevel itself, free of rounding.
        const float duck =
            duck_ == duckFrames_ ? DuckLevel : 1.0f - static_cast<float>(duck_) * duckScale;
        // The step is fixed, so a smaller change takes less time: at 48000 Hz it is 1/480 a frame,
        // and going from 1 to 0.5 takes 240 frames.
        music_.gain = Approach(music_.gain, musicTarget, gainStep_);
        narration_.gain = Approach(narration_.gain, narrationTarget, gainStep_);
        const float musicGain = music_.gain * duck;
        for (std::size_t c = 0; c < channels_; ++c) {
            const std::size_t i = frame * channels_ + c;
            // Voices are added up without a limit, so this is where the sum is brought back to
            // full scale.
            out[i] = std::clamp(musicMix_[i] * musicGain + narrationMix_[i] * narration_.gain,
                                -1.0f, 1.0f);
        }
    }
}

void Mixer::Publish() {
    const Voice* latest = nullptr;
    std::size_t count = 0;
    for (const Voice& voice : voices_) {
        if (voice.clip == nullptr) continue;
        ++count;
        // Fading and waiting voices are in the count but not named as the narration, so a stopped
        // narration is gone from here while its fade still sounds.
        if (voice.bus == AudioBus::Narration && !voice.fading && Ready(*voice.clip) &&
            (latest == nullptr || voice.order > latest->order))
            latest = &voice;
    }
    playingNarration_.store(latest != nullptr ? latest->clip : nullptr, std::memory_order_release);
    voiceCount_.store(count, std::memory_order_release);
}

}  // namespace arbook
