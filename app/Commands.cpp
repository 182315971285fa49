#include "app/Commands.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppTypes.h"
#include "app/ConfigDefaults.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/HeadlessMedia.h"
#include "engine/core/Rng.h"
#include "engine/http/CurlHttp.h"
#include "engine/http/OfflineHttp.h"
#include "engine/runner/ScriptRunner.h"
#include "engine/scene/SceneReader.h"
#include "engine/settings/MemorySettings.h"
#include "engine/settings/SettingsFile.h"
#include "engine/signin/OAuthClient.h"
#include "engine/signin/ScriptedSignIn.h"

namespace arbook {

// The settings' layers, lowest first: built-in defaults, the bundle's config.json (the bundled
// books point the forms at the local inbox), the data folder's config.json, then --set.
bool Configure(const RunOptions& options, ConfigTable& config, Logger& log) {
    config.ReadFile(options.content / "config.json", log);
    config.ReadFile(options.data / "config.json", log);
    for (const auto& assignment : options.settings) {
        std::string error;
        if (!config.Set(assignment, error)) {
            log.Error("--set: " + error);
            return false;
        }
    }
    return true;
}

int ListConfiguration(const RunOptions& options, std::ostream& out) {
    Transcript silent;
    EngineLog log(silent, {}, true);
    ConfigTable config(kConfigDefaults);
    if (!Configure(options, config, log)) return 1;
    for (const auto& line : config.Describe())
        out << line.key << " = " << line.value << "    # " << line.meaning << '\n';
    return 0;
}

int RunSignIn(const RunOptions& options, std::ostream& out, std::atomic<bool>* stop) {
    Transcript silent;
    EngineLog log(silent, {}, true);
    ConfigTable config(kConfigDefaults);
    if (!Configure(options, config, log)) return 1;
    UrlOpener opener(config.Get("url-opener"), silent, log);
    // The address is no secret, and the way in when no browser opens.
    const Browser browser = [&out, &opener](const std::string& address) {
        out << "signing in at " << address << '\n' << std::flush;
        opener.Open(address);
    };
    SignInPlatform signin(OAuthClients(OAuthSettings::From(config, log), browser));
    signin.SetConfiguration(std::make_shared<SignInConfiguration>(
        SignInConfiguration{config.Get("oauth-web-client-id"), true, true, false}));

    int exitCode = -1;
    signin.DefaultInstance().SignIn()->ContinueWith(
        [&](const std::shared_ptr<const SignInTask>& task) {
            if (task->Status() == SignInTask::State::Completed) {
                const SignInUser user = task->Result();
                out << "signed in: " << ToUtf8(user.displayName) << " <" << ToUtf8(user.email)
                    << ">\n";
                exitCode = 0;
                return;
            }
            if (task->IsFaulted())
                out << "sign-in failed: " << task->Exception() << '\n';
            else
                out << "cancelled\n";
            exitCode = 1;
        },
        signin.MainThread());
    // The frame loop's part, without the frames.
    while (exitCode < 0) {
        if (stop != nullptr && *stop) signin.DefaultInstance().SignOut();
        signin.RunPosted();
        if (exitCode < 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    out << std::flush;
    return exitCode;
}

int RunHeadless(const RunOptions& options, std::istream& script, std::ostream& out) {
    Transcript transcript(&out);
    // The transcript carries every log line of a headless run; the file keeps them too.
    EngineLog log(transcript, options.data / "arbook.log", false);
    SettingsFile file(options.data);
    SettingsStore settings(file, log, transcript);
    Rng random(options.seed.value_or(Rng::FreshSeed()));

    ComponentRegistry registry;
    RegisterAppTypes(registry);
    std::vector<std::string> errors;
    auto scenes = SceneList::Read(options.content, errors);
    for (const auto& error : errors) log.Error(error);
    if (!scenes) {
        log.Error("cannot start: the scene list of " + options.content.string() + " is unusable");
        return 1;
    }

    HeadlessMedia media(options.content, transcript, log);
    std::unique_ptr<HttpBackend> http;
    if (options.offline)
        http = std::make_unique<OfflineHttp>(transcript);
    else
        http = std::make_unique<CurlHttp>(transcript);
    ConfigTable config(kConfigDefaults);
    if (!Configure(options, config, log)) return 1;
    // Offline runs only report the addresses they would open.
    UrlOpener urls(options.offline ? std::string{} : config.Get("url-opener"), transcript, log);
    // A headless run has nobody at a browser: the script completes each sign-in.
    SignInPlatform signin(ScriptedClients(transcript));
    Engine engine(registry, std::move(*scenes),
                  {settings, log, random, media, media, *http, config, urls, signin, transcript});
    engine.Boot();
    const int refused = ScriptRunner(engine, transcript).Run(script);
    engine.Shutdown();
    return refused == 0 ? 0 : 1;
}

int CheckBundle(const std::filesystem::path& content, std::ostream& out) {
    ComponentRegistry registry;
    RegisterAppTypes(registry);
    std::vector<std::string> errors;
    const auto scenes = SceneList::Read(content, errors);
    int checked = 0;
    if (scenes) {
        // Each scene is read as a load would read it, and never installed.
        Transcript silent;
        EngineLog log(silent, {}, false);
        MemorySettings memory;
        SettingsStore settings(memory, log, silent);
        Rng random(0);
        HeadlessMedia media(content, silent, log);
        OfflineHttp http(silent);
        const ConfigTable config(kConfigDefaults);
        UrlOpener urls({}, silent, log);
        SignInPlatform signin(ScriptedClients(silent));
        Engine engine(registry, *scenes,
                      {settings, log, random, media, media, http, config, urls, signin, silent});
        const SceneReader reader(registry, engine.Graph(), content);
        // Entries whose file is missing were reported with the list.
        for (int i = 0; i < scenes->Count(); ++i) {
            const std::string& file = scenes->At(i).file;
            std::error_code error;
            if (file.empty() || !std::filesystem::is_regular_file(content / file, error)) continue;
            reader.Read(file, errors);
            ++checked;
        }
    }
    for (const auto& error : errors) out << error << '\n';
    out << "checked " << checked << " scenes of " << content.string() << ": "
        << (errors.empty() ? "no problems" : std::to_string(errors.size()) + " problems") << '\n';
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

std::filesystem::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::filesystem::path(xdg) / "arbook";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local/share/arbook";
}

}  // namespace arbook
