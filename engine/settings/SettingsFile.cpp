#include "engine/settings/SettingsFile.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Services.h"
#include "core/Text.h"
#include "engine/base/JsonText.h"
#include "engine/settings/DurableFiles.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using durable::Fail;
using durable::IoError;
using durable::ReadWhole;
using durable::WithSuffix;
using durable::WriteDurably;

// Far more than the app's settings ever take; a larger file is not read whole into memory.
constexpr std::size_t kLargestFile = std::size_t{1} << 20;

// Why what has the name cannot be a settings file at all, whatever it holds; empty when the read
// failed for a reason of the moment (no descriptors left, an I/O error, no permission).
std::string KindProblem(int err) {
    switch (err) {
        case ELOOP:
            return "it is a symbolic link";
        case EISDIR:
        case ENODEV:
            return "it is not a regular file";
        case EFBIG:
            return "it is larger than " + std::to_string(kLargestFile >> 20) + " MB";
        default:
            return {};
    }
}

std::string SettingsProblem(const IoError& error) {
    return "settings: " + durable::Describe(error);
}

// Keeps the current settings file as the backup. Without a current file the old backup is still
// the last good copy, so it stays.
bool KeepBackup(FileLayer& files, const fs::path& file, const fs::path& backup, IoError& error) {
    if (const int err = files.Look(file)) return err == ENOENT || Fail(error, "examine", file, err);
    if (const int err = files.Remove(backup); err != 0 && err != ENOENT) {
        return Fail(error, "remove", backup, err);
    }
    const int linked = files.Link(file, backup);
    if (linked == 0 || linked == ENOENT) return true;
    // No hard links here: copy the bytes instead, through a temporary of its own.
    std::string bytes;
    if (!ReadWhole(files, file, bytes, kLargestFile, error)) return false;
    const fs::path tmp = WithSuffix(backup, ".tmp");
    if (!WriteDurably(files, tmp, bytes, error)) {
        files.Remove(tmp);
        return false;
    }
    if (const int err = files.Rename(tmp, backup)) {
        files.Remove(tmp);
        return Fail(error, "rename " + tmp.string() + " to", backup, err);
    }
    return true;
}

// Refuses a number that cannot be a stored setting, saying why ("is out of range").
Result<void> CheckNumber(const json& value) {
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX))
            return Failure("is out of range");
        return {};
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n < INT_MIN || n > INT_MAX) return Failure("is out of range");
        return {};
    }
    // Integers too long for 64 bits arrive as floating point.
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && (d < INT_MIN || d > INT_MAX)) {
            return Failure("is out of range");
        }
    }
    return Failure("is not an integer");
}

Result<SettingsMap> ParseSettings(const std::string& bytes) {
    if (bytes.empty()) return Failure("the file is empty");
    if (bytes.find_first_not_of('\0') == std::string::npos)
        return Failure("the file holds only zero bytes");
    const Result<json> parsed = ParseJson(bytes);
    if (!parsed) return Failure(parsed.Errors());
    const json& doc = *parsed;
    if (!doc.is_object())
        return Failure(std::string("the top level is a JSON ") + doc.type_name() +
                       ", not an object");
    SettingsMap values;
    for (const auto& [key, value] : doc.items()) {
        // Quoted with every control character escaped, so odd keys cannot break the log line.
        if (const auto number = CheckNumber(value); !number)
            return Failure("value of " + Quoted(key) + ' ' + number.Error());
        values[FromUtf8(key)] = value.get<int>();
    }
    return values;
}

std::string Serialize(const SettingsMap& values) {
    json doc = json::object();
    for (const auto& [key, value] : values) doc[ToUtf8(key)] = value;
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + '\n';
}

struct Candidate {
    bool present = false;
    std::optional<SettingsMap> values;
    std::string problem;  // when present but not usable
    int readError = 0;    // when it could not be read now, and may be good
};

Candidate Examine(FileLayer& files, const fs::path& path) {
    Candidate candidate;
    std::string bytes;
    const int err = files.Read(path, bytes, kLargestFile);
    if (err == ENOENT) return candidate;
    candidate.present = true;
    if (err == 0) {
        auto parsed = ParseSettings(bytes);
        if (parsed)
            candidate.values = *std::move(parsed);
        else
            candidate.problem = parsed.Error();
    } else {
        candidate.problem = KindProblem(err);
        if (candidate.problem.empty()) candidate.readError = err;
    }
    return candidate;
}

}  // namespace

SettingsFile::SettingsFile(std::filesystem::path folder, FileLayer& files)
    : folder_(folder.empty() ? fs::path(".") : std::move(folder)), files_(files) {}

std::filesystem::path SettingsFile::FilePath() const {
    return folder_ / "settings.json";
}

std::filesystem::path SettingsFile::BackupPath() const {
    return folder_ / "settings.json.bak";
}

SettingsMap SettingsFile::Load(Logger& log) {
    const fs::path file = FilePath();
    const fs::path backup = BackupPath();
    savesHeld_ = false;
    // Left by a save that stopped before its rename; never the settings themselves.
    files_.Remove(WithSuffix(file, ".tmp"));
    files_.Remove(WithSuffix(backup, ".tmp"));

    Candidate current = Examine(files_, file);
    if (current.values) return *std::move(current.values);
    // A file that could not be read may hold good settings, and so may the backup: both stay as
    // they are, and no save of this run replaces them.
    const auto unreadable = [&](const fs::path& path, int err) {
        savesHeld_ = true;
        log.Error("settings: could not read " + path.string() + " (" + durable::ErrnoText(err) +
                  "); leaving it in place and running on default settings without saving them");
        return SettingsMap{};
    };
    if (current.readError != 0) return unreadable(file, current.readError);
    Candidate previous = Examine(files_, backup);
    if (previous.readError != 0) return unreadable(backup, previous.readError);
    if (current.present) {
        std::string line = "settings: " + file.string() + " is not a valid settings file (" +
                           current.problem + "); ";
        const fs::path aside = durable::SetAsideName(files_, file);
        if (const int err = files_.Rename(file, aside)) {
            line += "could not set it aside as " + aside.string() + " (" + durable::ErrnoText(err) +
                    ")";
        } else {
            line += "set aside as " + aside.string();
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
    // Said once, when the files could not be read.
    if (savesHeld_) return false;
    const fs::path file = FilePath();
    const fs::path tmp = WithSuffix(file, ".tmp");
    IoError error;
    bool ok = durable::MakeFolders(files_, folder_, error);
    ok = ok && WriteDurably(files_, tmp, Serialize(values), error);
    ok = ok && KeepBackup(files_, file, BackupPath(), error);
    if (ok) {
        if (const int err = files_.Rename(tmp, file)) {
            ok = Fail(error, "rename " + tmp.string() + " to", file, err);
        }
    }
    if (!ok) {
        files_.Remove(tmp);
        log.Error(SettingsProblem(error));
        return false;
    }
    if (!durable::SyncFolder(files_, folder_, error)) {
        log.Error(SettingsProblem(error));
        return false;
    }
    return true;
}

}  // namespace arbook
