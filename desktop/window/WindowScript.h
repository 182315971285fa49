#pragma once
// Plays a runner script in the window: its clicks, typing, covers and reports go through the
// window's input driver, as a person's do, and each frame is drawn. Frames last the script's
// frame time, so a window run is as reproducible as a headless one.

#include <istream>

namespace arbook {

class BookWindow;
class Engine;
class Logger;

class WindowScript {
  public:
    WindowScript(BookWindow& window, Engine& engine, Logger& log);
    // Every line; how many were refused (each one logged with its line number).
    int Run(std::istream& script);

  private:
    bool RunLine(const std::string& line);
    void Frames(long count);
    bool Refuse(const std::string& reason);

    BookWindow& window_;
    Engine& engine_;
    Logger& log_;
    float frameTime_ = 1.0f / 60;
    int lineNumber_ = 0;
};

}  // namespace arbook
