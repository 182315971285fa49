#pragma once
// Drives the engine from a script, one command a line, for headless runs and tests. Everything
// the app does shows up in the transcript; `dump` adds the active scene's state.

#include <functional>
#include <istream>
#include <string>
#include <string_view>

#include "engine/base/Transcript.h"
#include "engine/input/InputDriver.h"
#include "engine/runtime/Engine.h"

namespace arbook {

class ScriptRunner {
  public:
    // How a frame of the script runs: the engine's frame by default; the window runs it and draws.
    using FrameStep = std::function<void(float seconds)>;

    // Refused lines go to the transcript, and to `refusals` too when given (a window run has no
    // transcript).
    ScriptRunner(Engine& engine, Transcript& transcript, FrameStep step = {},
                 Logger* refusals = nullptr);

    // Runs every command; returns how many lines were refused (each reported in the transcript).
    int Run(std::istream& script);

  private:
    // A command gets the rest of its line; false when the line was refused.
    struct Command {
        std::string_view verb;
        bool (ScriptRunner::*run)(const std::string& rest);
    };
    static const Command kCommands[];

    bool RunLine(const std::string& line);
    bool Frames(const std::string& rest);
    bool FrameTime(const std::string& rest);
    bool Wait(const std::string& rest);
    bool ClickButton(const std::string& rest);
    bool TypeText(const std::string& rest);
    bool Backspace(const std::string& rest);
    bool Cover(const std::string& rest);
    bool Uncover(const std::string& rest);
    bool CoverOrUncover(const std::string& path, bool cover);
    bool ReportTarget(const std::string& rest);
    bool PressKey(const std::string& rest);
    bool SignIn(const std::string& rest);
    bool Dump(const std::string& rest);
    bool ParseSeconds(const char* verb, const std::string& rest, double& seconds);
    void RunFrames(long count);
    void RunFor(double seconds);
    bool CompleteSignIn(const std::string& outcome);
    bool Refuse(const std::string& reason);

    Engine& engine_;
    // Script lines reach the app the way a person's input does.
    InputDriver driver_;
    Transcript& transcript_;
    FrameStep step_;
    Logger* refusals_;
    float frameTime_ = 1.0f / 60;
    int lineNumber_ = 0;
};

}  // namespace arbook
