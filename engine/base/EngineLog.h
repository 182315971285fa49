#pragma once
// The log: one line per entry, to standard error, to arbook.log in the data folder, and to the
// transcript of a headless run.

#include <filesystem>

#include "core/Services.h"
#include "engine/base/Transcript.h"

namespace arbook {

class EngineLog final : public Logger {
  public:
    // An empty file path logs to standard error and the transcript only, and so does a path that
    // is a symbolic link or anything but a regular file: the log appends to nothing else.
    EngineLog(Transcript& transcript, const std::filesystem::path& file, bool toStandardError);
    ~EngineLog() override;
    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;

    void Info(std::string_view line) override { Write("info", line); }
    void Error(std::string_view line) override { Write("error", line); }

  private:
    void Write(std::string_view level, std::string_view line);

    Transcript& transcript_;
    int fd_ = -1;
    bool toStandardError_;
};

}  // namespace arbook
