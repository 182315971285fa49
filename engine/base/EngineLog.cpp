/*
 * Flattens each log entry to one line and passes it to the transcript, then to standard error if
 * asked, then to the log file if one is open.
 */
#include "engine/base/EngineLog.h"

#include <iostream>
#include <string>

namespace arbook {

EngineLog::EngineLog(Transcript& transcript, std::unique_ptr<LogFile> file, bool toStandardError)
    : transcript_(transcript), file_(std::move(file)), toStandardError_(toStandardError) {}

EngineLog::EngineLog(Transcript& transcript, const std::filesystem::path& file,
                     const LogFileOpener& open, bool toStandardError)
    : EngineLog(transcript, nullptr, toStandardError) {
    // The delegated constructor has already finished, with no file, so a failure to open can be
    // logged through Error like any other entry.
    if (file.empty() || !open) return;
    Result<std::unique_ptr<LogFile>> opened = open(file);
    if (opened)
        file_ = std::move(*opened);
    else
        Error("log: cannot write " + file.string() + " (" + opened.Error() +
              "); logging to standard error only");
}

void EngineLog::Write(std::string_view level, std::string_view line) {
    // One entry, one line, whatever the text holds.
    std::string flat(line);
    // Each character is replaced singly, so "\r\n" becomes two spaces.
    for (char& c : flat)
        if (c == '\n' || c == '\r') c = ' ';
    // Any level other than "info" is emitted as an error.
    transcript_.Emit(level == "info" ? "log info" : "log error", flat);
    if (toStandardError_) std::cerr << "arbook: " << level << ": " << flat << '\n';
    if (file_) file_->Append(std::string(level) + ": " + flat + '\n');
}

}  // namespace arbook
