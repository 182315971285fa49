#include "engine/http/Outbox.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <random>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/base/FileReading.h"
#include "engine/base/JsonText.h"
#include "engine/settings/DurableFiles.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::string_view kPost = ".post";
constexpr std::string_view kUnfinished = ".post.tmp";
// A post is a form's answers, a few hundred bytes; 1 MB leaves room for anything a person types.
// A larger file is no post of the outbox's making: it is set aside unread.
constexpr std::size_t kLargestPost = Megabytes(1);
// A kept post's count of attempts grows in its file, by fewer digits than an int has at most.
constexpr std::size_t kCountDigits = 10;

Failure Problem(const durable::IoError& error) {
    return Failure("outbox: " + durable::Describe(error));
}

// An address or a form body as they go out: printable ASCII without spaces (a form body escapes
// everything else), so neither can break a log or transcript line.
bool Printable(std::string_view text) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, they fail the second.
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

Result<std::string> TextField(const json& doc, const char* key, bool mayBeEmpty) {
    const std::string quoted = std::string("\"") + key + "\"";
    const auto found = doc.find(key);
    if (found == doc.end()) return Failure(quoted + " is missing");
    if (!found->is_string()) return Failure(quoted + " is not text");
    const auto& text = found->get_ref<const std::string&>();
    if (text.empty() && !mayBeEmpty) return Failure(quoted + " is empty");
    if (!Printable(text)) return Failure(quoted + " holds a character that is never sent");
    return text;
}

Result<std::int64_t> CountField(const json& doc, const char* key, std::int64_t most) {
    const std::string quoted = std::string("\"") + key + "\"";
    const auto found = doc.find(key);
    if (found == doc.end()) return Failure(quoted + " is missing");
    // The parser stores a whole number without a minus as unsigned, so -1 ends up as "out of
    // range" and 1.5 as "not a whole number". Comparing as unsigned keeps a value above INT64_MAX
    // from turning negative and passing.
    if (found->is_number_unsigned() &&
        found->get<std::uint64_t>() <= static_cast<std::uint64_t>(most))
        return found->get<std::int64_t>();
    if (found->is_number_integer() || found->is_number_unsigned())
        return Failure(quoted + " is out of range");
    return Failure(quoted + " is not a whole number");
}

// The post's time as it begins its file's name, so that names sort as the posts were made.
std::string Stamp(std::int64_t seconds) {
    // In UTC, so that a change of time zone or summer time does not upset the order: 0 gives
    // "19700101-000000".
    const auto time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    ::gmtime_r(&time, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return stamp;
}

}  // namespace

std::int64_t SecondsSince1970() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Result<WaitingPost> ReadPost(const std::string& bytes) {
    if (bytes.empty()) return Failure("the file is empty");
    if (bytes.find_first_not_of('\0') == std::string::npos)
        return Failure("the file holds only zero bytes");
    const Result<json> parsed = ParseJson(bytes, Quoting::Never);
    if (!parsed) return Failure(parsed.Errors());
    if (!parsed->is_object())
        return Failure(std::string("the top level is a JSON ") + parsed->type_name() +
                       ", not an object");
    const auto url = TextField(*parsed, "url", false);
    if (!url) return Failure(url.Errors());
    const auto body = TextField(*parsed, "body", true);
    if (!body) return Failure(body.Errors());
    const auto queued = CountField(*parsed, "queued", INT64_MAX);
    if (!queued) return Failure(queued.Errors());
    const auto attempts = CountField(*parsed, "attempts", INT_MAX);
    if (!attempts) return Failure(attempts.Errors());
    return WaitingPost{{}, *url, *body, *queued, static_cast<int>(*attempts)};
}

std::string WritePost(const WaitingPost& post) {
    const json doc = {{"url", post.url},
                      {"body", post.body},
                      {"queued", post.queued},
                      {"attempts", post.attempts}};
    // By default dump throws on text that is not valid UTF-8; with `replace` it writes a
    // substitute character instead.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + '\n';
}

Outbox::Outbox(std::filesystem::path folder, FileLayer& files)
    : folder_(std::move(folder)), files_(files) {}

Result<std::vector<WaitingPost>> Outbox::Load(bool looking) {
    std::vector<std::string> names;
    if (const int err = files_.ListFolder(folder_, names)) {
        if (err != ENOENT) return Problem({"list", folder_, err});
        return std::vector<WaitingPost>{};
    }
    std::vector<WaitingPost> posts;
    std::vector<std::string> problems;
    for (const std::string& name : names) {
        const fs::path path = folder_ / name;
        if (name.ends_with(kUnfinished)) {
            // A post whose first write never finished was never sent either.
            if (!looking) files_.Remove(path);
            continue;
        }
        if (!name.ends_with(kPost)) continue;
        std::string bytes;
        const int unread = files_.Read(path, bytes, kLargestPost);
        auto post = unread == EFBIG ? Failure("it is larger than 1 MB")
                    : unread != 0   ? Failure("could not read it: " + durable::ErrnoText(unread))
                                    : ReadPost(bytes);
        if (post) {
            post->file = name;
            posts.push_back(*std::move(post));
            continue;
        }
        std::string line =
            "outbox: " + path.string() + " is not a waiting post (" + post.Error() + ")";
        if (looking) {
            line += "; the next run sets it aside";
        } else {
            const fs::path aside = durable::SetAsideName(files_, path);
            if (const int err = files_.Rename(path, aside))
                line += "; could not set it aside as " + aside.string() + " (" +
                        durable::ErrnoText(err) + ")";
            else
                line += "; set aside as " + aside.string();
        }
        problems.push_back(std::move(line));
    }
    std::sort(posts.begin(), posts.end(), [](const WaitingPost& a, const WaitingPost& b) {
        return std::tie(a.queued, a.file) < std::tie(b.queued, b.file);
    });
    Result<std::vector<WaitingPost>> loaded(std::move(posts));
    for (std::string& problem : problems) loaded.AddError(std::move(problem));
    return loaded;
}

Result<void> Outbox::Add(WaitingPost& post) {
    const std::string bytes = WritePost(post);
    // A file that the next load would set aside is better not written at all.
    if (bytes.size() + kCountDigits > kLargestPost)
        return Failure("outbox: a post of " + std::to_string(post.body.size()) +
                       " bytes is larger than the outbox keeps (1 MB)");
    durable::IoError error;
    if (!durable::MakeFolders(files_, folder_, error)) return Problem(error);
    // Two runs on one data folder (two windows, two tabs) may post in the same second: a number
    // each run draws once tells them apart.
    static const unsigned run = std::random_device{}();
    const std::string prefix = Stamp(post.queued) + '-' + std::to_string(run) + '-';
    std::string name;
    do {
        name = prefix + std::to_string(++sequence_) + std::string(kPost);
    } while (files_.Look(folder_ / name) == 0);
    if (!durable::ReplaceDurably(files_, folder_ / name, bytes, error)) return Problem(error);
    post.file = name;
    return {};
}

Result<void> Outbox::Update(const WaitingPost& post) {
    durable::IoError error;
    if (!durable::ReplaceDurably(files_, folder_ / post.file, WritePost(post), error))
        return Problem(error);
    return {};
}

Result<void> Outbox::Remove(const WaitingPost& post) {
    durable::IoError error;
    const fs::path path = folder_ / post.file;
    if (const int err = files_.Remove(path); err != 0 && err != ENOENT)
        return Problem({"remove", path, err});
    // Without the sync a power cut may bring the file back, and the post goes out once more.
    if (!durable::SyncFolder(files_, folder_, error)) return Problem(error);
    return {};
}

}  // namespace arbook
