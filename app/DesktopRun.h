#pragma once
// `arbook` and `arbook run` with a window: the desktop composition, the window, and the script
// or the person playing in it.

#include <filesystem>
#include <string>

#include "app/Commands.h"
#include "core/Result.h"

namespace arbook {

struct WindowSize {
    int width = 540;
    int height = 960;
};

struct WindowOptions {
    std::filesystem::path script;       // none: a person plays
    std::filesystem::path screenshots;  // none: no screenshots
    std::string camera;  // a video device's number or a video file; none: the virtual page
    WindowSize size;
};

// Whether a window can open here; when not, one line says why in a few words.
Result<void> DisplayAvailable();
// "WxH" with both at least 1, or the line that asks for that form.
Result<WindowSize> ParseWindowSize(const std::string& text);
// Exit code: 0, or 1 when the bundle could not be read or a script line was refused.
int RunWindow(const RunOptions& options, const WindowOptions& window, int argc, char** argv);

}  // namespace arbook
