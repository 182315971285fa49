#include "app/Commands.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/NativeBackends.h"
#include "backends/native-signin/OAuthClient.h"
#include "backends/posix/PosixFiles.h"
#include "backends/posix/SystemOpener.h"
#include "composition/AppTypes.h"
#include "composition/Composition.h"
#include "composition/ConfigDefaults.h"
#include "engine/base/EngineLog.h"
#include "engine/base/FileReading.h"
#include "engine/base/JsonFile.h"
#include "engine/base/Rng.h"
#include "engine/http/Outbox.h"
#include "engine/media/MediaFile.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneReader.h"
#include "engine/settings/MemorySettings.h"
#include "engine/settings/SettingsFile.h"
#include "engine/signin/ScriptedSignIn.h"

namespace arbook {

namespace {

// Keeps the error lines of a reading that a command reports in its own output.
class ErrorList final : public Logger {
  public:
    void Info(std::string_view /*line*/) override {}
    void Error(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

}  // namespace

namespace {

std::string_view BuiltInDefault(std::string_view key) {
    for (const ConfigDefault& setting : kConfigDefaults)
        if (setting.key == key) return setting.value;
    return {};
}

// Files of the bundle that hold a scene (a JSON object with "objects") but that no entry of the
// scene list names: a scene added and never listed, or one whose entry names another file.
std::vector<std::string> UnlistedScenes(const std::filesystem::path& content,
                                        const SceneList& scenes) {
    std::set<std::string> listed;
    for (int i = 0; i < scenes.Count(); ++i)
        listed.insert(std::filesystem::path(scenes.At(i).file).lexically_normal().generic_string());
    std::vector<std::string> unlisted;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(content, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code looked;
        if (it->path().extension() != ".json" || !it->is_regular_file(looked)) continue;
        const std::string file = it->path().lexically_relative(content).generic_string();
        if (listed.contains(file)) continue;
        const auto document = ReadBundleJson(content, file, SceneReader::kLargestFile);
        if (document && document->is_object() && document->contains("objects"))
            unlisted.push_back(file);
    }
    std::sort(unlisted.begin(), unlisted.end());
    return unlisted;
}

// Every path that a file of the bundle names: each text of a JSON file (scenes, quiz data, the
// page table, a model naming its buffers), taken from the bundle's top and from the file's own
// folder, and the first column of a table (the narrations'). A file that cannot be read names
// nothing; what is wrong with it is said where it is read.
void CollectNames(const nlohmann::json& value, const std::filesystem::path& folder,
                  std::set<std::string>& named) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        named.insert(std::filesystem::path(text).lexically_normal().generic_string());
        named.insert((folder / text).lexically_normal().generic_string());
        return;
    }
    if (value.is_structured())
        for (const auto& item : value) CollectNames(item, folder, named);
}

std::vector<std::string> UnnamedFiles(const std::filesystem::path& content) {
    // Named by the app itself: the scene list, the bundle's settings, the narrations' texts, the
    // page table, the headless tour. The printed pages (printable/) are for people to print.
    std::set<std::string> named = {"scenes.json", "config.json", "narrations.tsv", "pages.json",
                                   "tour.script"};
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(content, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code looked;
        if (!it->is_regular_file(looked)) continue;
        const std::filesystem::path relative = it->path().lexically_relative(content);
        // The content build's own records, hidden.
        if (relative.filename().string().starts_with(".")) continue;
        const std::string file = relative.generic_string();
        files.push_back(file);
        const std::string extension = relative.extension().string();
        if (extension == ".json" || extension == ".gltf") {
            if (const auto document = ReadBundleJson(content, file, SceneReader::kLargestFile))
                CollectNames(*document, relative.parent_path(), named);
        } else if (extension == ".tsv") {
            const auto table = ReadFileBytes(it->path(), SceneReader::kLargestFile);
            if (!table) continue;
            std::size_t start = 0;
            while (start < table->size()) {
                std::size_t stop = table->find('\n', start);
                if (stop == std::string::npos) stop = table->size();
                const std::string_view line(table->data() + start, stop - start);
                if (!line.starts_with("#"))
                    named.insert(std::filesystem::path(std::string(line.substr(0, line.find('\t'))))
                                     .lexically_normal()
                                     .generic_string());
                start = stop + 1;
            }
        }
    }
    // What the content build makes a file from, and its record of how, are named with the file:
    // art/PATH.svg with PATH.png, NAME.score with NAME.wav, FILE.source with FILE.
    const auto madeFrom = [&](const std::filesystem::path& file) {
        const std::string extension = file.extension().string();
        if (extension == ".source") return named.contains(file.parent_path() / file.stem());
        if (extension == ".score")
            return named.contains(std::filesystem::path(file).replace_extension(".wav"));
        if (extension == ".svg" && *file.begin() == "art")
            return named.contains(
                std::filesystem::path(file).lexically_relative("art").replace_extension(".png"));
        return false;
    };
    std::vector<std::string> unnamed;
    for (const std::string& file : files)
        if (!named.contains(file) && !file.starts_with("printable/") && !madeFrom(file))
            unnamed.push_back(file);
    std::sort(unnamed.begin(), unnamed.end());
    return unnamed;
}

}  // namespace

int ListConfiguration(const RunOptions& options, std::ostream& out) {
    Transcript silent;
    EngineLog log(silent, nullptr, true);
    ConfigTable config(kConfigDefaults);
    // A file's mistakes (unknown keys, values that are not text) are listed with the settings.
    ErrorList files;
    if (!Configure(options, config, files)) {
        for (const auto& line : files.lines) log.Error(line);
        return 1;
    }
    bool problems = !files.lines.empty();
    for (const auto& line : config.Describe()) {
        out << line.key << " = " << line.value << "    # " << line.meaning << '\n'
            << "    from " << line.source << '\n';
        if (line.problem) out << "    problem: " << *line.problem << '\n';
        problems = problems || line.problem;
    }
    for (const auto& line : files.lines) out << line << '\n';
    return problems ? 1 : 0;
}

namespace {

std::string Counted(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

std::string Age(std::int64_t seconds) {
    if (seconds < 60) return std::to_string(std::max<std::int64_t>(seconds, 0)) + " s";
    if (seconds < 3600) return std::to_string(seconds / 60) + " min";
    if (seconds < 86400) return std::to_string(seconds / 3600) + " h";
    return Counted(seconds / 86400, "day", "days");
}

std::string UtcTime(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    ::gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

}  // namespace

int ListOutbox(const std::filesystem::path& data, std::int64_t now, std::ostream& out,
               std::ostream& err) {
    Outbox outbox(OutboxFolder(data), SystemFiles());
    const Result<std::vector<WaitingPost>> loaded = outbox.Load(true);
    for (const std::string& problem : loaded.Errors()) err << problem << '\n';
    const std::vector<WaitingPost> posts = loaded ? *loaded : std::vector<WaitingPost>{};
    for (const WaitingPost& post : posts) {
        out << UtcTime(post.queued) << "  " << Age(now - post.queued) << " ago  "
            << Counted(post.attempts, "attempt", "attempts") << "  "
            << Counted(static_cast<std::int64_t>(post.body.size()), "byte", "bytes") << "  "
            << post.url << '\n';
    }
    if (posts.empty()) {
        out << "no post waits in " << outbox.Folder().string() << '\n';
    } else {
        // Where they go, in the order of the addresses.
        std::map<std::string, std::int64_t> addresses;
        for (const WaitingPost& post : posts) ++addresses[post.url];
        out << Counted(std::ssize(posts), "post waits", "posts wait") << " in "
            << outbox.Folder().string() << " to be sent:";
        const char* separator = " ";
        for (const auto& [url, n] : addresses) {
            out << separator << n << " to " << url;
            separator = ", ";
        }
        out << '\n';
    }
    return loaded.Errors().empty() ? 0 : 1;
}

int RunSignIn(const RunOptions& options, std::ostream& out, std::atomic<bool>* stop) {
    Transcript silent;
    EngineLog log(silent, nullptr, true);
    ConfigTable config(kConfigDefaults);
    if (!Configure(options, config, log)) return 1;
    const std::string clientId = config.Get("oauth-web-client-id");
    if (clientId == BuiltInDefault("oauth-web-client-id"))
        out << "warning: oauth-web-client-id is still the placeholder " << clientId
            << ": set the client ID you registered (--set oauth-web-client-id=ID, or config.json "
               "in the data folder)\n";
    SystemOpener opener(config.Get("url-opener"), silent, log);
    // The address is no secret, and the way in when no browser opens: whatever becomes of the
    // opener, the sign-in waits for a browser that a person points there.
    const Browser browser = [&out, &opener](const std::string& address, OpenFailed /*failed*/) {
        out << "signing in at " << address << '\n' << std::flush;
        opener.Open(address, {});
        return true;
    };
    SignInPlatform signin(OAuthClients(OAuthSettings::From(config, log), browser));
    signin.SetConfiguration(
        std::make_shared<SignInConfiguration>(SignInConfiguration{clientId, true, true, false}));

    int exitCode = -1;
    signin.DefaultInstance().SignIn()->ContinueWith(
        [&](const std::shared_ptr<const SignInTask>& task) {
            if (task->Status() == SignInTask::State::Completed) {
                const SignInUser user = task->Result();
                // Both come from the ID token: no control in them reaches the terminal.
                out << "signed in: " << ForTerminal(ToUtf8(user.displayName)) << " <"
                    << ForTerminal(ToUtf8(user.email)) << ">\n";
                exitCode = 0;
                return;
            }
            // A failure may repeat the provider's own words.
            if (task->IsFaulted())
                out << "sign-in failed: " << ForTerminal(task->Exception()) << '\n';
            else if (const std::string reason = task->CancelReason(); !reason.empty())
                out << "cancelled: " << reason << '\n';
            else
                out << "cancelled\n";
            exitCode = 1;
        },
        signin.MainThread());
    // The frame loop's part, without the frames.
    while (exitCode < 0) {
        if (stop != nullptr && *stop) signin.DefaultInstance().SignOut();
        signin.RunPosted();
        opener.Reap();
        if (exitCode < 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    out << std::flush;
    return exitCode;
}

int RunHeadless(const RunOptions& options, std::istream& script, std::ostream& out) {
    // The transcript carries every log line of a headless run; the file keeps them too.
    Composition app({.run = options, .transcript = &out, .network = true}, NativeBackends());
    if (app.engine == nullptr || !app.engine->Boot()) return 1;
    const int refused = ScriptRunner(*app.engine, app.transcript).Run(script);
    app.engine->Shutdown();
    return refused == 0 ? 0 : 1;
}

int CheckBundle(const std::filesystem::path& content, std::ostream& out) {
    ComponentRegistry registry;
    RegisterAppTypes(registry);
    // The bundle's own settings, by their kinds; a data folder's belong to its user.
    ConfigTable config(kConfigDefaults);
    const auto settingsFile = config.ReadBundleFile(content, "config.json");
    const auto scenes = SceneList::Read(content);
    std::vector<std::string> errors = scenes.Errors();
    int checked = 0;
    if (scenes) {
        // Each scene is read as a load would read it, and never installed; its sounds, pictures
        // and videos are opened too, as playing or showing them would.
        SceneGraph graph;
        const SceneReader reader(registry, graph, content, AssetCheck::Opens(NativeDecoders()),
                                 &*scenes);
        // Entries whose file is missing or leads out of the bundle were reported with the list.
        for (int i = 0; i < scenes->Count(); ++i) {
            const std::string& file = scenes->At(i).file;
            const auto inside = InBundle(content, file);
            std::error_code error;
            if (!inside || !std::filesystem::is_regular_file(*inside, error)) continue;
            const auto scene = reader.Read(file);
            errors.insert(errors.end(), scene.Errors().begin(), scene.Errors().end());
            ++checked;
        }
        for (const auto& file : UnlistedScenes(content, *scenes))
            errors.push_back(file + ": a scene that the scene list does not name");
    }
    errors.insert(errors.end(), settingsFile.Errors().begin(), settingsFile.Errors().end());
    const Result<void> kinds = config.CheckKinds();
    errors.insert(errors.end(), kinds.Errors().begin(), kinds.Errors().end());
    for (const auto& error : errors) out << error << '\n';
    // A file that nothing names does no harm: a note, not a problem; and only once there is no
    // problem, as a file that cannot be read may be what names it.
    if (errors.empty())
        for (const auto& file : UnnamedFiles(content))
            out << "note: " << file << ": a file of the bundle that nothing names\n";
    const std::string count =
        errors.size() == 1 ? "1 problem" : std::to_string(errors.size()) + " problems";
    out << "checked " << checked << " scenes of " << content.string() << ": "
        << (errors.empty() ? "no problems" : count) << '\n';
    return errors.empty() ? 0 : 1;
}

void ListTypes(std::ostream& out) {
    ComponentRegistry registry;
    RegisterAppTypes(registry);
    for (const TypeInfo* type : registry.SortedTypes()) {
        out << "type " << type->name << '\n';
        for (const auto& field : type->fields)
            out << "  field " << field.name << ' ' << KindName(field) << '\n';
        for (const auto& op : type->ops) out << "  op " << op.name << '\n';
    }
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "arbook-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

void PrepareProcess() {
    std::signal(SIGXFSZ, SIG_IGN);
}

std::filesystem::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::filesystem::path(xdg) / "arbook";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local/share/arbook";
}

}  // namespace arbook
