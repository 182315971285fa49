// From exec to the first picture on the screen, seen from outside the process: `arbook run` is
// started as a person starts it, on a fresh data folder, and the X server tells this program
// each time the screen changes (the DAMAGE extension). The first frame is the first picture of
// the window that is already what it shows once it has settled (ARBOOK_SETTLE seconds on, 1.5 by
// default): the consent panel, every pixel of it. What arbook does before its main function, the
// dynamic loader, Qt's platform and fonts are all inside that time.
//
// The app runs on the cores this program may run on: `bench/three-runs N scripts/xvfb
// build/bench/launch_bench` pins both to core N for three launches, the X server runs where it
// runs (scripts/xvfb starts one where there is no display). peak_MB is the app's peak resident
// memory (VmHWM) when it is ended, once it settled.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

extern char** environ;

namespace arbook {
namespace {

using Clock = std::chrono::steady_clock;

double SettleSeconds() {
    const char* given = std::getenv("ARBOOK_SETTLE");
    return given != nullptr ? std::atof(given) : 1.5;
}

// The window's pixels as the server holds them.
std::vector<std::uint32_t> Grab(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.width < 1) return {};
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(attributes.width) *
                   static_cast<std::size_t>(attributes.height));
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xffffffu);
    XDestroyImage(image);
    return pixels;
}

// This build's program, or another build's to compare with (ARBOOK_PROGRAM).
std::string Program() {
    const char* given = std::getenv("ARBOOK_PROGRAM");
    return given != nullptr && *given != '\0' ? given : ARBOOK_PROGRAM;
}

// VmHWM of /proc/PID/status.
long PeakKilobytes(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
    return 0;
}

struct Launch {
    double seconds = 0;  // from exec to the first settled picture
    long peakKilobytes = 0;
    std::string problem;
};

class Screen {
  public:
    Screen() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) return;
        int event = 0, error = 0;
        if (!XDamageQueryExtension(display_, &event, &error)) {
            XCloseDisplay(display_);
            display_ = nullptr;
            return;
        }
        damageEvent_ = event + XDamageNotify;
        root_ = DefaultRootWindow(display_);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        damage_ = XDamageCreate(display_, root_, XDamageReportNonEmpty);
        XSync(display_, False);
    }
    ~Screen() {
        if (display_ == nullptr) return;
        XDamageDestroy(display_, damage_);
        XCloseDisplay(display_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    bool Open() const { return display_ != nullptr; }

    // Runs the program and watches its window until it has settled.
    Launch Watch(const std::vector<std::string>& arguments) {
        Drain();
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        Launch launch;
        pid_t child = 0;
        const Clock::time_point start = Clock::now();
        const int spawned = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0) {
            launch.problem = "cannot start " + arguments[0] + ": " + std::strerror(spawned);
            return launch;
        }

        // Each change of the window, when the server told of it, and the picture after it.
        struct Seen {
            Clock::time_point when;
            std::vector<std::uint32_t> pixels;
        };
        std::vector<Seen> seen;
        Window window = 0;
        const auto settle = std::chrono::duration<double>(SettleSeconds());
        while (Clock::now() - start < settle) {
            pollfd wait{ConnectionNumber(display_), POLLIN, 0};
            if (XPending(display_) == 0) ::poll(&wait, 1, 10);
            bool changed = false;
            Clock::time_point when;
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == MapNotify && !event.xmap.override_redirect && window == 0)
                    window = event.xmap.window;
                if (event.type == damageEvent_) {
                    when = Clock::now();
                    changed = true;
                    XDamageSubtract(display_, damage_, None, None);
                }
            }
            if (changed && window != 0) seen.push_back({when, Grab(display_, window)});
        }
        const std::vector<std::uint32_t> settled =
            window != 0 ? Grab(display_, window) : std::vector<std::uint32_t>{};

        // The process's own peak: a spawned child's ru_maxrss would count this program's memory
        // from before the exec.
        launch.peakKilobytes = PeakKilobytes(child);
        ::kill(child, SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (settled.empty()) {
            launch.problem = "no window showed in time";
            return launch;
        }
        for (const Seen& picture : seen) {
            if (picture.pixels == settled) {
                launch.seconds = std::chrono::duration<double>(picture.when - start).count();
                return launch;
            }
        }
        launch.problem = "the window's last picture came after the settling time";
        return launch;
    }

  private:
    void Drain() {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
        XDamageSubtract(display_, damage_, None, None);
    }

    Display* display_ = nullptr;
    Window root_ = 0;
    Damage damage_ = 0;
    int damageEvent_ = 0;
};

void BM_ExecToFirstFrame(benchmark::State& state) {
    Screen screen;
    if (!screen.Open()) {
        state.SkipWithError("no X display with the DAMAGE extension (run under scripts/xvfb)");
        return;
    }
    long peak = 0;
    for (auto _ : state) {
        test::TempFolder data;
        const Launch launch = screen.Watch({Program(), "run", "--data", data.Path().string()});
        if (!launch.problem.empty()) {
            state.SkipWithError(launch.problem.c_str());
            return;
        }
        state.SetIterationTime(launch.seconds);
        peak = std::max(peak, launch.peakKilobytes);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
// One launch a run: bench/three-runs runs it three times.
BENCHMARK(BM_ExecToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace arbook

BENCHMARK_MAIN();
