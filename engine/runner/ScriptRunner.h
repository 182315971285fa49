#pragma once
// Drives the engine from a script, one command a line, for headless runs and tests. Everything
// the app does shows up in the transcript; `dump` adds the active scene's state.

#include <istream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Transcript.h"

namespace arbook {

class ScriptRunner {
  public:
    ScriptRunner(Engine& engine, Transcript& transcript);

    // Runs every command; returns how many lines were refused (each reported in the transcript).
    int Run(std::istream& script);

  private:
    bool RunLine(const std::string& line);
    void RunFrames(long count);
    void RunFor(double seconds);
    void DumpObject(const Object& object);
    bool CompleteSignIn(const std::string& outcome);
    bool Refuse(const std::string& reason);

    Engine& engine_;
    Transcript& transcript_;
    float frameTime_ = 1.0f / 60;
    int lineNumber_ = 0;
};

}  // namespace arbook
