// The listener's volumes, mutes and captions: read from and written to the stored settings, given
// to the mixer, and kept in settings.json across runs.

#include "backends/posix/PosixFiles.h"
#include "engine/audio/SoundPreferences.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/settings/MemorySettings.h"
#include "engine/settings/SettingsFile.h"
#include "engine/settings/SettingsStore.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

// The level the mixer gives a clip of constant 0.5 on `bus`, once any ramp is over.
float Level(Mixer& mixer, AudioBus bus) {
    // The clip has 100 samples but 1000 are rendered, so the last one shows the level of the bus
    // only because the clip repeats.
    const DecodedClip clip = test::Clip(test::Constant(100, 0.5f));
    mixer.Play(1, &clip, bus, true);
    std::vector<float> out(1000);
    mixer.Render(out.data(), out.size());
    // The mixer was given the address of a local clip, so the clip is stopped and the mixer
    // rendered once more before the function returns. This also frees the number 1 for the next
    // call on the same mixer.
    mixer.Stop(1);
    std::vector<float> rest(1000);
    mixer.Render(rest.data(), rest.size());
    return out.back();
}

TEST(SoundPreferencesTest, StoredValuesReadWithinTheirRanges) {
    struct Case {
        const char* what;
        SettingsMap stored;
        int musicVolume;
        bool musicMuted;
        int narrationVolume;
        bool narrationMuted;
        bool captions;
    };
    // With nothing stored, both volumes are 100, nothing is muted and captions are on. Volumes are
    // clamped to 0 to 100, so 250 reads as 100 and -3 as 0. For the switches anything but 0 counts
    // as on: 7, -1 and 2 all read as true.
    const Case cases[] = {
        {"nothing stored", {}, 100, false, 100, false, true},
        {"in range",
         {{u"volume-music", 40},
          {u"mute-music", 1},
          {u"volume-narration", 0},
          {u"mute-narration", 0},
          {u"captions", 0}},
         40,
         true,
         0,
         false,
         false},
        {"out of range",
         {{u"volume-music", 250},
          {u"mute-music", 7},
          {u"volume-narration", -3},
          {u"mute-narration", -1},
          {u"captions", 2}},
         100,
         true,
         0,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::RecordingLogger log;
        Transcript transcript;
        // Each case builds the whole chain anew, from stored values through the store to the
        // preferences, so no case sees the values of another.
        MemorySettings memory(c.stored);
        SettingsStore settings(memory, log, transcript);
        Mixer mixer({48000, 1});
        const SoundPreferences preferences(settings, mixer);
        EXPECT_EQ(preferences.Volume(AudioBus::Music), c.musicVolume);
        EXPECT_EQ(preferences.Muted(AudioBus::Music), c.musicMuted);
        EXPECT_EQ(preferences.Volume(AudioBus::Narration), c.narrationVolume);
        EXPECT_EQ(preferences.Muted(AudioBus::Narration), c.narrationMuted);
        EXPECT_EQ(preferences.CaptionsOn(), c.captions);
        // The mixer starts at the stored levels.
        EXPECT_FLOAT_EQ(Level(mixer, AudioBus::Music),
                        c.musicMuted ? 0.0f : 0.5f * static_cast<float>(c.musicVolume) / 100);
        // A volume of 100 gives 0.5 * 100 / 100 = 0.5. A mute gives 0 whatever the volume is.
        EXPECT_FLOAT_EQ(
            Level(mixer, AudioBus::Narration),
            c.narrationMuted ? 0.0f : 0.5f * static_cast<float>(c.narrationVolume) / 100);
    }
}

// The inner block is a first run that changes the settings. What follows it is a second run on the
// same folder, with new objects that can know the changes only from disk.
TEST(SoundPreferencesTest, ChangesReachTheMixerAtOnceAndStayInTheDataFolder) {
    test::TempFolder data;
    test::RecordingLogger log;
    Transcript transcript;
    {
        SettingsFile file(data.Path(), SystemFiles());
        SettingsStore settings(file, log, transcript);
        Mixer mixer({48000, 1});
        SoundPreferences preferences(settings, mixer);
        preferences.SetVolume(AudioBus::Music, 25);
        // A volume of 25 scales the constant 0.5 to 0.5 * 25 / 100 = 0.125, with no flush needed
        // first.
        EXPECT_FLOAT_EQ(Level(mixer, AudioBus::Music), 0.125f);
        // Clamping happens on the way in as well: the stored value expected below is 100, not 130.
        preferences.SetVolume(AudioBus::Narration, 130);
        preferences.SetMuted(AudioBus::Narration, true);
        EXPECT_EQ(Level(mixer, AudioBus::Narration), 0.0f);
        // Muting and unmuting has to leave the volume at 25, and it leaves a stored 0 for
        // mute-music instead of removing the key.
        preferences.SetMuted(AudioBus::Music, true);
        preferences.SetMuted(AudioBus::Music, false);
        preferences.SetCaptionsOn(false);
        settings.Flush();  // as the runtime does at a scene load and at quit
    }
    SettingsFile file(data.Path(), SystemFiles());
    SettingsStore settings(file, log, transcript);
    // The whole map is compared, so a key that is missing or one too many fails here too.
    EXPECT_EQ(settings.Values(), (SettingsMap{{u"captions", 0},
                                              {u"mute-music", 0},
                                              {u"mute-narration", 1},
                                              {u"volume-music", 25},
                                              {u"volume-narration", 100}}));
    Mixer mixer({48000, 1});
    // No setter is called on these preferences, so the levels below come from the constructor
    // passing the stored values to the mixer.
    const SoundPreferences preferences(settings, mixer);
    EXPECT_FALSE(preferences.CaptionsOn());
    EXPECT_FLOAT_EQ(Level(mixer, AudioBus::Music), 0.125f);
    EXPECT_EQ(Level(mixer, AudioBus::Narration), 0.0f);
    EXPECT_TRUE(log.errors.empty());
}

}  // namespace
}  // namespace arbook
