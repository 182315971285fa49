// The mixer through Qt's audio sink into a PulseAudio null sink, recorded from the sink's monitor
// with parec: what a listener would hear. And the silent runs, without a device and after the
// device's server ended.

#include "app/NativeBackends.h"
#include "desktop/audio/QtAudioSink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/audio/MixerAudioOutput.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempFolder.h"

// Handed to the spawned programs, so that they see this process's environment, including the
// PULSE_ variables that PrivateServer sets.
extern char** environ;

namespace arbook {
namespace {

namespace fs = std::filesystem;

// Used both as the device id looked up through Qt and, with ".monitor" added, as the source parec
// records. The two must name the same sink.
constexpr const char* NullSink = "arbook_null";
// Must agree with the --rate given to parec, since ToneLevel turns sample positions into time with
// it.
constexpr int Rate = 48000;
constexpr double MusicHertz = 400;
constexpr double NarrationHertz = 1500;
// Two tones of this level add up to at most 0.8, below full scale, so the mix does not clip and
// the measured levels stay true.
constexpr float Amplitude = 0.4f;
// Bins are 48000 / 960 = 50 Hz apart, so 400 Hz is bin 8 and 1500 Hz is bin 30. Each tone makes
// whole cycles in a window and adds nothing to the other's level.
constexpr std::size_t Window = 960;  // 20 ms; both tones fall on a bin

// Qt allows one application object at a time, so the tests of a process share this one. argc and
// argv are static because Qt keeps referring to them for as long as the application lives.
QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the event loop for `seconds` of wall time, as a device plays in real time.
void Play(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds, or gives up after `patience` seconds.
bool RunUntil(const std::function<bool()>& done, double patience = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(patience);
    // The condition is tested before the clock, so one that already holds succeeds without running
    // any events.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns early when nothing is pending; the sleep keeps this loop from
        // spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// parec writing the null sink's monitor, mono floats at 48 kHz, to a file until stopped.
class Recorder {
  public:
    explicit Recorder(const fs::path& file) : file_(file) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // parec writes its samples to standard output, descriptor 1, which is opened here as the
        // recording file in the child alone.
        posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const std::string device = std::string("--device=") + NullSink + ".monitor";
        std::vector<std::string> args = {"parec",
                                         device,
                                         "--rate=48000",
                                         "--channels=1",
                                         "--raw",
                                         "--format=float32le",
                                         "--latency-msec=20"};
        // The pointers lead into the strings of args, so they are taken only once args is
        // complete, and args must live until the spawn call returns.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        started_ = posix_spawnp(&pid_, "parec", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Ends parec also when a failed ASSERT leaves the test early.
    ~Recorder() { Stop(); }

    bool Started() const { return started_; }
    // A file that does not exist yet counts as 0 bytes, so a test can poll this until the
    // recording has begun.
    std::size_t Bytes() const {
        std::error_code error;
        const auto size = fs::file_size(file_, error);
        return error ? 0 : static_cast<std::size_t>(size);
    }
    // Waits for parec to exit before reading, so that nothing is still being written. A second
    // call sends no signal and just reads the file again.
    std::vector<float> Stop() {
        if (started_) {
            ::kill(pid_, SIGINT);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            started_ = false;
        }
        std::ifstream in(file_, std::ios::binary);
        // The division drops an incomplete float at the end of the file.
        std::vector<float> samples(Bytes() / sizeof(float));
        in.read(reinterpret_cast<char*>(samples.data()),
                static_cast<std::streamsize>(samples.size() * sizeof(float)));
        return samples;
    }

  private:
    fs::path file_;
    pid_t pid_ = 0;
    bool started_ = false;
};

// The amplitude of the tone at `hertz` in `count` samples from `first` (Goertzel's sum).
float ToneLevel(const float* first, std::size_t count, double hertz) {
    std::complex<double> sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += static_cast<double>(first[i]) *
               std::polar(1.0, -2 * std::numbers::pi * hertz * static_cast<double>(i) / Rate);
    // Over whole cycles a tone of amplitude A sums to A * count / 2, and this undoes that factor:
    // 0.4 over 960 samples gives 192, and 2 * 192 / 960 is 0.4 again. `count` must not be 0.
    return static_cast<float>(2 * std::abs(sum) / static_cast<double>(count));
}

// Takes a copy, so the caller's order is kept. With an even count it returns the upper of the two
// middle values, and with none 0.
float Median(std::vector<float> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0f : values[values.size() / 2];
}

// Gives a null device when the sink is not listed, which the caller checks with isNull().
QAudioDevice NullSinkDevice() {
    for (const QAudioDevice& device : QMediaDevices::audioOutputs())
        if (device.id() == NullSink) return device;
    return {};
}

TEST(QtAudioSinkTest, ANarrationReachesTheNullSinkAndTheMusicDucksUnderIt) {
    ASSERT_EQ(std::system("bash scripts/pulse"), 0) << "no PulseAudio server with a null sink";
    App();
    const QAudioDevice device = NullSinkDevice();
    ASSERT_FALSE(device.isNull()) << "PulseAudio has no sink named " << NullSink;

    // Tones apart in frequency, so that the recording tells the music from the narration.
    test::TempFolder bundle;
    test::WriteWav(bundle.Path() / "audio-music/theme.wav", 11025, 1,
                   test::Sine(11025, 11025, MusicHertz, Amplitude), test::SampleFormat::Pcm16);
    // 22050 * 6 / 5 samples at 22050 Hz are 1.2 s. The theme lasts only 1 s, so it has to repeat
    // to be heard under the whole narration.
    test::WriteWav(bundle.Path() / "audio/en/narration.wav", 22050, 1,
                   test::Sine(22050 * 6 / 5, 22050, NarrationHertz, Amplitude),
                   test::SampleFormat::Pcm16);
    test::RecordingLogger log;
    MixerAudioOutput output(bundle.Path(), NativeBackends().sounds, log);
    // The sink is given the output's mix and the log, so it is declared after both and destroyed
    // before them.
    QtAudioSink sink(output.Mix(), log, device);
    ASSERT_TRUE(sink.Audible()) << log.errors.front();

    Recorder recorder(bundle.Path() / "recording.raw");
    ASSERT_TRUE(recorder.Started()) << "parec could not be started";
    // Music started before parec delivers would be missing from the windows counted as music
    // alone.
    ASSERT_TRUE(RunUntil([&] { return recorder.Bytes() > 0; })) << "parec records nothing";

    AudioSource music;
    AudioSource narration;
    output.Play(music, {"audio-music/theme.wav"}, true);
    Play(0.6);
    output.Play(narration, {"audio/en/narration.wav"}, false);
    // Waits for the narration to start before waiting for its end; the name is also empty before
    // the start, so the second wait alone could succeed at once.
    EXPECT_TRUE(RunUntil([&] { return output.PlayingNarration() == "audio/en/narration.wav"; }));
    EXPECT_TRUE(RunUntil([&] { return output.PlayingNarration().empty(); }));
    output.Stop(music);
    // Leaves time for sound still in the buffers to reach the recording.
    Play(0.5);
    const std::vector<float> recording = recorder.Stop();
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();

    // Windows of music alone before the narration, and windows under the narration once the
    // duck's ramp is over.
    std::vector<float> alone;
    std::vector<float> ducked;
    float loudest = 0;
    std::size_t narrated = 0;
    for (std::size_t start = 0; start + Window <= recording.size(); start += Window) {
        const float* window = recording.data() + start;
        const float musicLevel = ToneLevel(window, Window, MusicHertz);
        const float narrationLevel = ToneLevel(window, Window, NarrationHertz);
        // Half the amplitude, 0.2, marks a window as narrated. Windows at the narration's edges,
        // with a level between 0.02 and 0.2, go into neither list.
        if (narrationLevel > Amplitude / 2) {
            ++narrated;
            for (std::size_t i = 0; i < Window; ++i)
                loudest = std::max(loudest, std::abs(window[i]));
            // Skips the first 8 narrated windows, 160 ms, in which the music may still be on its
            // way down.
            if (narrated > 8) ducked.push_back(musicLevel);
        } else if (narrated == 0 && narrationLevel < 0.02f && musicLevel > Amplitude / 2) {
            alone.push_back(musicLevel);
        }
    }
    // 1.2 s make about 60 windows of 20 ms; half of them are enough here.
    ASSERT_GE(narrated, 30u) << "the narration (1.2 s) is missing from the recording";
    // The narration alone peaks at the amplitude, so a higher peak shows that both tones sound
    // together.
    EXPECT_GT(loudest, Amplitude);
    ASSERT_GE(alone.size(), 10u) << "the music before the narration is missing";
    ASSERT_GE(ducked.size(), 10u);
    EXPECT_NEAR(Median(alone), Amplitude, 0.05);
    EXPECT_NEAR(Median(ducked) / Median(alone), Mixer::DuckLevel, 0.05);
}

TEST(QtAudioSinkTest, WithoutADeviceOneLineAndTheVoicesStillRunTheirCourse) {
    App();
    test::TempFolder bundle;
    test::WriteWav(bundle.Path() / "audio/en/narration.wav", 22050, 1,
                   test::Constant(22050 / 2, 0.5f));
    test::RecordingLogger log;
    MixerAudioOutput output(bundle.Path(), NativeBackends().sounds, log);
    // A default QAudioDevice is null, which stands for a machine without any output.
    QtAudioSink sink(output.Mix(), log, QAudioDevice());
    EXPECT_FALSE(sink.Audible());
    EXPECT_EQ(log.errors,
              std::vector<std::string>{"audio: no audio output device; the app runs silent"});

    AudioSource narration;
    output.Play(narration, {"audio/en/narration.wav"}, false);
    EXPECT_TRUE(RunUntil([&] { return output.PlayingNarration() == "audio/en/narration.wav"; }));
    EXPECT_TRUE(RunUntil([&] { return output.PlayingNarration().empty(); }));
    // The voice has left the mixer although no device asked for its samples, and playing it added
    // no second line to the log.
    EXPECT_EQ(output.Mix().Voices(), 0u);
    EXPECT_EQ(log.errors.size(), 1u);
}

// A PulseAudio server of one test's own, on a socket in a folder of its own, with one null sink,
// which the test may end as a server ends under a running app.
class PrivateServer {
  public:
    explicit PrivateServer(const fs::path& folder) {
        // The variables must be set before Qt or pactl looks for a server, or they would reach the
        // user's own. They change the whole process, one reason the test runs this in a child.
        const std::string socket = (folder / "native").string();
        ::setenv("PULSE_RUNTIME_PATH", folder.c_str(), 1);
        ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        // Staying in the foreground keeps pid_ the server's own process, so that End() kills the
        // server itself. -n skips the default startup script, which leaves only the two modules
        // loaded here.
        std::vector<std::string> args = {"pulseaudio",
                                         "-n",
                                         "--daemonize=no",
                                         "--exit-idle-time=-1",
                                         "--use-pid-file=no",
                                         "--log-level=error",
                                         "--load=module-native-protocol-unix socket=" + socket,
                                         "--load=module-null-sink sink_name=arbook_private"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        started_ = posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, argv.data(), environ) == 0;
    }
    ~PrivateServer() { End(); }

    bool Answers() const {
        // The socket appears some time after the spawn, so pactl is tried again until it gets an
        // answer or RunUntil gives up.
        return started_ && RunUntil([] { return std::system("pactl info >/dev/null 2>&1") == 0; });
    }
    void End() {
        // Makes a second call harmless: the destructor calls End() again after the test has ended
        // the server.
        if (!started_) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        started_ = false;
    }

  private:
    pid_t pid_ = 0;
    bool started_ = false;
};

// What the test below runs in a process of its own (its Qt talks to its own server): 0 when the
// sink went silent with one line and the mixer ran on, else 1 with what went wrong.
int DeviceGoesAway() {
    const auto fail = [](const std::string& what) {
        std::fprintf(stderr, "%s\n", what.c_str());
        return 1;
    };
    // Declared before the server, so the folder with its socket is removed only after the server
    // has ended.
    test::TempFolder folder;
    PrivateServer server(folder.Path());
    if (!server.Answers()) return fail("pulseaudio does not start");
    // Comes after the server answers, so that Qt finds this server and its sink when it lists the
    // devices.
    App();
    QAudioDevice device;
    for (const QAudioDevice& output : QMediaDevices::audioOutputs())
        if (output.id() == "arbook_private") device = output;
    if (device.isNull()) return fail("Qt does not see the server's sink");

    // 3 s of sound, long enough that the server is killed in mid-narration and the rest has to run
    // out in silence.
    test::WriteWav(folder.Path() / "audio/en/narration.wav", 22050, 1,
                   test::Constant(22050 * 3, 0.25f));
    test::RecordingLogger log;
    MixerAudioOutput output(folder.Path(), NativeBackends().sounds, log);
    QtAudioSink sink(output.Mix(), log, device);
    if (!sink.Audible()) return fail("the sink does not play");
    AudioSource narration;
    output.Play(narration, {"audio/en/narration.wav"}, false);
    if (!RunUntil([&] { return output.PlayingNarration() == "audio/en/narration.wav"; }))
        return fail("the narration does not start");

    server.End();
    if (!RunUntil([&] { return !sink.Audible(); })) return fail("the sink plays on into nothing");
    if (!RunUntil([&] { return output.PlayingNarration().empty(); }))
        return fail("the narration never ends");
    const std::vector<std::string> expected = {
        "audio: device Null Output (arbook_private) failed; the app runs silent"};
    // Compares the whole list, so a second line about the same failure fails the test too.
    if (log.errors != expected)
        return fail("log: " + (log.errors.empty() ? "nothing" : log.errors.front()));
    return 0;
}

TEST(QtAudioSinkTest, ADeviceThatGoesAwayLeavesOneLineAndTheVoicesRunOn) {
    // In this style the child starts the test program afresh and runs just this test, so it
    // inherits no Qt application or threads from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // DeviceGoesAway returns before std::exit is called, so its locals are destroyed and its
    // server is reaped; std::exit alone would not unwind them. The empty pattern accepts any
    // output, and the exit code alone decides.
    EXPECT_EXIT(std::exit(DeviceGoesAway()), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace arbook
