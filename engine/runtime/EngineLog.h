#pragma once
// The log: one line per entry, to standard error, to arbook.log in the data folder, and to the
// transcript of a headless run.

#include <filesystem>
#include <fstream>

#include "engine/runtime/Transcript.h"
#include "platform/Services.h"

namespace arbook {

class EngineLog final : public Logger {
  public:
    // An empty file path logs to standard error and the transcript only.
    EngineLog(Transcript& transcript, const std::filesystem::path& file, bool toStandardError);

    void Info(std::string_view line) override { Write("info", line); }
    void Error(std::string_view line) override { Write("error", line); }

  private:
    void Write(std::string_view level, std::string_view line);

    Transcript& transcript_;
    std::ofstream file_;
    bool toStandardError_;
};

}  // namespace arbook
