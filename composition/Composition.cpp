/*
 * Builds the services of one run and, as the last step, the engine that works on them. The
 * initialisers make what needs no configuration; the constructor's body then registers types,
 * reads the scene list, layers the settings, and picks the web, address and sign-in services from
 * them. Each step uses what earlier ones made, so their order matters. Two early returns leave
 * `engine` null, which callers must test before using it.
 */
#include "composition/Composition.h"

#include "composition/AppTypes.h"
#include "composition/ConfigDefaults.h"
#include "engine/http/OfflineHttp.h"
#include "engine/http/PostQueue.h"
#include "engine/settings/MemorySettings.h"
#include "engine/settings/SettingsFile.h"
#include "engine/signin/ScriptedSignIn.h"

namespace arbook {
namespace {

// With a data folder, `choices.stored` is not used: the settings come from the folder alone.
std::unique_ptr<SettingsBackend> StoreFor(const CompositionChoices& choices,
                                          const Backends& backends) {
    if (choices.run.data.empty()) return std::make_unique<MemorySettings>(choices.stored);
    return std::make_unique<SettingsFile>(choices.run.data, backends.files);
}

// An empty folder must stay an empty path: joining it would give the relative path "arbook.log",
// in the working directory.
std::filesystem::path LogFilePath(const std::filesystem::path& data) {
    return data.empty() ? std::filesystem::path{} : data / "arbook.log";
}

}  // namespace

Composition::Composition(CompositionChoices choices, const Backends& backends)
    : transcript(choices.transcript),
      log(transcript, LogFilePath(choices.run.data), backends.openLog, choices.logToStandardError),
      store(StoreFor(choices, backends)),
      settings(*store, log, transcript),
      random(choices.run.seed.value_or(Rng::FreshSeed())),
      config(kConfigDefaults),
      media(choices.run.content, backends.sounds, transcript, log) {
    // The registry throws std::logic_error on a repeated name, so `registerMore` must bring names
    // the app has not taken.
    RegisterAppTypes(registry);
    if (choices.registerMore != nullptr) choices.registerMore(registry);
    auto scenes = SceneList::Read(choices.run.content);
    for (const auto& error : scenes.Errors()) log.Error(error);
    if (!scenes) {
        log.Error("cannot start: the scene list of " + choices.run.content.string() +
                  " is unusable");
        return;
    }
    // Only a bad --set assignment stops the run here; problems in a config.json are logged and the
    // run goes on. Everything below reads `config`, so this comes first.
    if (!Configure(choices.run, config, log)) return;
    // A form reads its endpoint only when a user sends it: a value it could not use is said now.
    const Result<void> kinds = config.CheckKinds();
    for (const auto& problem : kinds.Errors()) log.Error(problem);

    // Made before `http`, which is handed a pointer or reference to it.
    if (!choices.run.data.empty())
        outbox = std::make_unique<Outbox>(OutboxFolder(choices.run.data), backends.files);
    const bool network = choices.network && !choices.run.offline;
    if (network && backends.network) {
        http = backends.network(transcript, outbox.get(), log, config);
    } else {
        http = outbox ? std::make_unique<OfflineHttp>(transcript, *outbox, log)
                      : std::make_unique<OfflineHttp>(transcript);
    }
    // Offline runs only report the addresses they would open.
    const std::string opener =
        choices.opener.value_or(choices.run.offline ? std::string{} : config.Get("url-opener"));
    // A given opener wins even offline, and a given empty one means reporting only, whatever
    // url-opener says.
    if (opener.empty() || !backends.opener)
        urls = std::make_unique<ReportingOpener>(transcript);
    else
        urls = backends.opener(opener, transcript, log);
    // This replaces any `signInClients` the caller gave, and needs `urls` to exist already.
    if (choices.browserSignIn && backends.browserSignIn)
        choices.signInClients = backends.browserSignIn(config, log, *urls);
    signin = std::make_unique<SignInPlatform>(
        choices.signInClients ? std::move(choices.signInClients) : ScriptedClients(transcript));
    if (choices.makeAudio) windowAudio = choices.makeAudio(log);
    if (choices.makeVideo) windowVideo = choices.makeVideo(log);
    // Sound and video fall back separately, also when a maker returns null.
    AudioOutput& audio = windowAudio ? *windowAudio : media;
    VideoOutput& video = windowVideo ? *windowVideo : media;
    engine = std::make_unique<Engine>(registry, std::move(*scenes),
                                      EngineServices{settings, log, random, audio, video, *http,
                                                     config, *urls, *signin, transcript});
}

// The engine goes first: its objects may still reach the services while they are destroyed.
Composition::~Composition() {
    engine.reset();
}

}  // namespace arbook
