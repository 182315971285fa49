#pragma once
// The log: one line per entry, to standard error, to arbook.log in the data folder, and to the
// transcript of a headless run.

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "core/Result.h"
#include "core/Services.h"
#include "engine/base/Transcript.h"

namespace arbook {

// The file the platform keeps the log in between runs.
class LogFile {
  public:
    virtual ~LogFile() = default;
    // One whole entry, its newline included, after those before; one that cannot be written (a
    // full disk, a size limit) is lost from the file only.
    virtual void Append(std::string_view entry) = 0;
};

// Opens a log file for appending, or says in one line why it cannot.
using LogFileOpener = std::function<Result<std::unique_ptr<LogFile>>(const std::filesystem::path&)>;

class EngineLog final : public Logger {
  public:
    // Without a file the log goes to standard error (when asked) and the transcript only.
    EngineLog(Transcript& transcript, std::unique_ptr<LogFile> file, bool toStandardError);
    // The log file `file`, opened with `open`; an empty path or opener keeps no file, and a file
    // that cannot be opened is the log's first line.
    EngineLog(Transcript& transcript, const std::filesystem::path& file, const LogFileOpener& open,
              bool toStandardError);
    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;

    void Info(std::string_view line) override { Write("info", line); }
    void Error(std::string_view line) override { Write("error", line); }

  private:
    void Write(std::string_view level, std::string_view line);

    Transcript& transcript_;
    std::unique_ptr<LogFile> file_;
    bool toStandardError_;
};

}  // namespace arbook
