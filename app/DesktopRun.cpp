#include "app/DesktopRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/DesktopApp.h"
#include "backends/posix/DataFolderLock.h"
#include "desktop/window/BookWindow.h"
#include "desktop/window/Fonts.h"
#include "engine/runner/ScriptRunner.h"

namespace arbook {

namespace {
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// A person who opened the app twice sees why the second window does not stay, in both languages.
void SayAlreadyRunning() {
    QMessageBox box(
        QMessageBox::Information, "arbook",
        QString::fromUtf8("arbook is already open on this computer, with the same books "
                          "and settings. Please use the window that is open.\n\n"
                          "arbook इस कंप्यूटर पर पहले से खुला है, इन्हीं किताबों और "
                          "सेटिंग्स के साथ। कृपया खुली हुई विंडो का उपयोग करें।"),
        QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QString::fromUtf8("OK · ठीक है"));
    box.exec();
}

}  // namespace

Result<void> DisplayAvailable() {
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM")) return {};
    return Failure("no display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset)");
}

Result<WindowSize> ParseWindowSize(const std::string& text) {
    const Failure refused("expected WxH, such as 540x960");
    const auto x = text.find('x');
    if (x == std::string::npos) return refused;
    const char* begin = text.data();
    const char* end = begin + text.size();
    WindowSize size;
    const auto w = std::from_chars(begin, begin + x, size.width);
    const auto h = std::from_chars(begin + x + 1, end, size.height);
    if (w.ec != std::errc{} || w.ptr != begin + x || h.ec != std::errc{} || h.ptr != end ||
        size.width < 1 || size.height < 1)
        return refused;
    return size;
}

int RunWindow(const RunOptions& options, const WindowOptions& window, int argc, char** argv) {
    // Debian's GStreamer media backend hangs and loses loops; FFmpeg's does neither.
    const QString ffmpeg =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/multimedia/libffmpegmediaplugin.so";
    if (!Set("QT_MEDIA_BACKEND") && QFileInfo::exists(ffmpeg))
        setenv("QT_MEDIA_BACKEND", "ffmpeg", 0);
    // Where there is no GPU (a virtual display, a machine without its driver) Mesa's software
    // renderer draws the 3D page, by default on a thread for every core, which hand each frame's
    // tiles to one another: the window's tour spent a third of its time in the kernel passing
    // them on. The page is small enough to be drawn on the window's own thread.
    setenv("LP_NUM_THREADS", "0", 0);
    QApplication qt(argc, argv);

    Result<DataFolderLock> lock = DataFolderLock::Take(options.data);
    if (!lock) {
        std::cerr << "arbook: error: " << lock.Errors().front() << '\n';
        if (window.script.empty()) SayAlreadyRunning();
        return 1;
    }
    DesktopApp app(options);
    for (const std::string& problem : lock.Errors()) app.Log().Error(problem);
    if (!app.Ready()) return 1;
    LoadWindowFonts(app.Log());
    BookWindow shown(app.Window(), window.screenshots);
    if (!window.camera.empty()) {
        // Without the camera the virtual page stands in for it.
        Result<std::unique_ptr<CameraFeed>> camera =
            CameraFeed::Open(window.camera, !window.script.empty());
        if (!camera) app.Log().Error(camera.Error() + "; the virtual page shows instead");
        shown.UseCamera(camera ? std::move(*camera) : nullptr);
    }
    shown.resize(window.size.width, window.size.height);
    shown.show();

    if (window.script.empty()) {
        shown.StartClock();
        return QApplication::exec();
    }
    std::ifstream script(window.script);
    // The script's lines go through the input driver as a person's input does; each frame is the
    // window's, drawn, with the desktop's events handled between frames.
    const auto frame = [&shown](float seconds) {
        shown.RunFrame(seconds);
        QCoreApplication::processEvents();
    };
    // The window has no transcript of the app's events; what the script itself prints (`dump`,
    // refused lines) goes to standard output, numbered by the engine's frames.
    Transcript lines(&std::cout);
    const auto numbered = [&](float seconds) {
        frame(seconds);
        lines.SetFrame(app.GetEngine().Frame());
    };
    lines.SetFrame(app.GetEngine().Frame());
    const int refused = ScriptRunner(app.GetEngine(), lines, numbered, &app.Log()).Run(script);
    return refused == 0 ? 0 : 1;
}

}  // namespace arbook
