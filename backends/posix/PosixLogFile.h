#pragma once
// The log file in the data folder, appended to through POSIX calls: never through a symbolic link,
// never anything but a regular file, one write per entry so that two runs' entries never
// interleave.

#include <filesystem>
#include <memory>

#include "core/Result.h"
#include "engine/base/EngineLog.h"

namespace arbook {

class PosixLogFile final : public LogFile {
  public:
    // The file opened for appending (its folder made when missing), or one line saying why not:
    // "it is a symbolic link", "it is not a regular file", or the system's reason.
    static Result<std::unique_ptr<LogFile>> Open(const std::filesystem::path& file);
    ~PosixLogFile() override;
    PosixLogFile(const PosixLogFile&) = delete;
    PosixLogFile& operator=(const PosixLogFile&) = delete;

    void Append(std::string_view entry) override;

  private:
    explicit PosixLogFile(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace arbook
