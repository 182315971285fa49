/*
 * Sends each log entry to the transcript, then to standard error if asked, then to a file opened
 * for appending.
 */
#include "engine/runtime/EngineLog.h"

#include <iostream>
#include <string>
#include <system_error>

namespace arbook {

EngineLog::EngineLog(Transcript& transcript, const std::filesystem::path& file,
                     bool toStandardError)
    : transcript_(transcript), toStandardError_(toStandardError) {
    if (file.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // A folder that could not be made shows up here as a failed open, so the error code above goes
    // unread.
    file_.open(file, std::ios::app);
    if (!file_) Error("log: cannot write " + file.string() + "; logging to standard error only");
}

void EngineLog::Write(std::string_view level, std::string_view line) {
    // One entry, one line, whatever the text holds.
    std::string flat(line);
    // Each break becomes its own space: "a\r\nb" is written with two spaces between a and b.
    for (char& c : flat)
        if (c == '\n' || c == '\r') c = ' ';
    transcript_.Emit(level == "info" ? "log info" : "log error", flat);
    if (toStandardError_) std::cerr << "arbook: " << level << ": " << flat << '\n';
    if (file_) file_ << level << ": " << flat << '\n' << std::flush;
}

}  // namespace arbook
