#pragma once
// What a window is handed by the composition that made it: the engine it runs, where the bundle
// is, the log, and the outputs and sound settings it shows and controls.

#include <filesystem>
#include <functional>

namespace arbook {

class Engine;
class Logger;
class MixerAudioOutput;
class NarrationTexts;
class QtVideoOutput;
class SoundPreferences;

struct WindowServices {
    Engine& engine;
    std::filesystem::path bundle;
    Logger& log;
    QtVideoOutput& video;
    SoundPreferences& sound;
    MixerAudioOutput& audio;
    const NarrationTexts& narrations;
    // Whether a sound device plays the mixer now (it may go away while the app runs); the sound
    // panel says when none does. None given: a device is taken to play.
    std::function<bool()> soundDevice{};
};

}  // namespace arbook
