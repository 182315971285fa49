#include "engine/settings/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "platform/Services.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What went wrong on the disk, for the one log line a failure gets.
struct IoError {
    std::string action;
    fs::path path;
    int err = 0;
};

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

std::string Describe(const IoError& error) {
    return "settings: could not " + error.action + ' ' + error.path.string() + " (" +
           ErrnoText(error.err) + ")";
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    return fs::path(path.string() + std::string(suffix));
}

bool Fail(IoError& error, std::string action, const fs::path& path, int err) {
    error = {std::move(action), path, err};
    return false;
}

bool ReadWhole(const fs::path& path, std::string& bytes, IoError& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(error, "open", path, errno);
    bytes.clear();
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return Fail(error, "read", path, err);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

// Creates or truncates the file and forces the bytes to disk before returning.
bool WriteDurably(const fs::path& path, std::string_view bytes, IoError& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "create", path, errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return Fail(error, "write", path, err);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return Fail(error, "sync", path, err);
    }
    if (::close(fd) != 0) return Fail(error, "write", path, errno);
    return true;
}

// Makes the renames in the folder durable.
bool SyncFolder(const fs::path& folder, IoError& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail(error, "open", folder, errno);
    // Some file systems cannot sync a folder; their renames are as durable as they get.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const int err = errno;
    ::close(fd);
    return ok || Fail(error, "sync", folder, err);
}

// Keeps the current settings file as the backup. Without a current file the old backup is still
// the last good copy, so it stays.
bool KeepBackup(const fs::path& file, const fs::path& backup, IoError& error) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
        return errno == ENOENT || Fail(error, "examine", file, errno);
    }
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) {
        return Fail(error, "remove", backup, errno);
    }
    if (::link(file.c_str(), backup.c_str()) == 0 || errno == ENOENT) return true;
    // No hard links here: copy the bytes instead, through a temporary of its own.
    std::string bytes;
    if (!ReadWhole(file, bytes, error)) return false;
    const fs::path tmp = WithSuffix(backup, ".tmp");
    if (!WriteDurably(tmp, bytes, error)) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), backup.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return Fail(error, "rename " + tmp.string() + " to", backup, err);
    }
    return true;
}

// Why a number cannot be a stored setting, or empty when it can.
std::string NumberProblem(const json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX) ? "is out of range"
                                                                                : "";
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        return n < INT_MIN || n > INT_MAX ? "is out of range" : "";
    }
    // Integers too long for 64 bits arrive as floating point.
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && (d < INT_MIN || d > INT_MAX)) {
            return "is out of range";
        }
    }
    return "is not an integer";
}

std::optional<SettingsMap> Parse(const std::string& bytes, std::string& problem) {
    if (bytes.empty()) {
        problem = "the file is empty";
        return std::nullopt;
    }
    if (bytes.find_first_not_of('\0') == std::string::npos) {
        problem = "the file holds only zero bytes";
        return std::nullopt;
    }
    const std::optional<json> parsed = ParseJson(bytes, problem);
    if (!parsed) return std::nullopt;
    const json& doc = *parsed;
    if (!doc.is_object()) {
        problem = std::string("the top level is a JSON ") + doc.type_name() + ", not an object";
        return std::nullopt;
    }
    SettingsMap values;
    for (const auto& [key, value] : doc.items()) {
        const std::string why = NumberProblem(value);
        if (!why.empty()) {
            // Quoted as JSON so odd keys cannot break the log line.
            problem = "value of " + json(key).dump() + ' ' + why;
            return std::nullopt;
        }
        values[FromUtf8(key)] = value.get<int>();
    }
    return values;
}

std::string Serialize(const SettingsMap& values) {
    json doc = json::object();
    for (const auto& [key, value] : values) doc[ToUtf8(key)] = value;
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + '\n';
}

// A name next to the file that nothing has yet: stamped with the UTC time, numbered on a clash.
fs::path SetAsideName(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = file.string() + ".broken-" + stamp;
    fs::path name = base;
    struct stat info {};
    for (int n = 2; ::lstat(name.c_str(), &info) == 0; ++n) name = base + '-' + std::to_string(n);
    return name;
}

struct Candidate {
    bool present = false;
    std::optional<SettingsMap> values;
    std::string problem;  // when present but not usable
};

Candidate Examine(const fs::path& path) {
    Candidate candidate;
    std::string bytes;
    IoError error;
    if (ReadWhole(path, bytes, error)) {
        candidate.present = true;
        candidate.values = Parse(bytes, candidate.problem);
    } else if (error.err != ENOENT) {
        candidate.present = true;
        candidate.problem = "could not " + error.action + " it: " + ErrnoText(error.err);
    }
    return candidate;
}

}  // namespace

SettingsFile::SettingsFile(std::filesystem::path folder)
    : folder_(folder.empty() ? fs::path(".") : std::move(folder)) {}

std::filesystem::path SettingsFile::FilePath() const {
    return folder_ / "settings.json";
}

std::filesystem::path SettingsFile::BackupPath() const {
    return folder_ / "settings.json.bak";
}

SettingsMap SettingsFile::Load(Logger& log) {
    const fs::path file = FilePath();
    const fs::path backup = BackupPath();
    // Left by a save that stopped before its rename; never the settings themselves.
    ::unlink(WithSuffix(file, ".tmp").c_str());
    ::unlink(WithSuffix(backup, ".tmp").c_str());

    Candidate current = Examine(file);
    if (current.values) return *std::move(current.values);

    Candidate previous = Examine(backup);
    if (current.present) {
        std::string line = "settings: " + file.string() + " is not a valid settings file (" +
                           current.problem + "); ";
        const fs::path aside = SetAsideName(file);
        if (::rename(file.c_str(), aside.c_str()) == 0) {
            line += "set aside as " + aside.string();
        } else {
            line += "could not set it aside as " + aside.string() + " (" + ErrnoText(errno) + ")";
        }
        line += previous.values ? "; using the last good copy" : "; starting from empty settings";
        log.Error(line);
        return previous.values ? *std::move(previous.values) : SettingsMap{};
    }
    if (previous.values) {
        log.Info("settings: " + file.string() + " is missing; using the last good copy " +
                 backup.string());
        return *std::move(previous.values);
    }
    if (previous.present) {
        log.Error("settings: " + file.string() + " is missing and " + backup.string() +
                  " is not a valid settings file (" + previous.problem +
                  "); starting from empty settings");
    }
    return {};
}

bool SettingsFile::Save(const SettingsMap& values, Logger& log) {
    const fs::path file = FilePath();
    const fs::path tmp = WithSuffix(file, ".tmp");
    IoError error;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    bool ok = !ec || Fail(error, "create", folder_, ec.value());
    ok = ok && WriteDurably(tmp, Serialize(values), error);
    ok = ok && KeepBackup(file, BackupPath(), error);
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = Fail(error, "rename " + tmp.string() + " to", file, errno);
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        log.Error(Describe(error));
        return false;
    }
    if (!SyncFolder(folder_, error)) {
        log.Error(Describe(error));
        return false;
    }
    return true;
}

}  // namespace arbook
