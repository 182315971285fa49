// The bridge between the page and the app (docs/web.md): the functions the page calls, exported
// from the WebAssembly module. The page loads the bundle's files and the stored records, starts
// the app, runs a frame on each animation frame and draws the UI report the frame returns, passes
// the reader's input by widget id, and pulls the mixed sound. Answers of the page's requests
// (fetch, pictures) come back through the functions at the end.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "backends/web/WebFiles.h"
#include "backends/web/WebHttp.h"
#include "backends/web/WebOpener.h"
#include "backends/web/WebSignIn.h"
#include "backends/web/WebSounds.h"
#include "composition/Composition.h"
#include "core/InputField.h"
#include "core/Ref.h"
#include "core/Tracking.h"
#include "core/Widgets.h"
#include "engine/audio/MixerAudioOutput.h"
#include "engine/audio/NarrationTexts.h"
#include "engine/audio/SoundPreferences.h"
#include "engine/input/InputDriver.h"
#include "engine/runner/ScriptRunner.h"
#include "web/bridge/UiReport.h"

namespace arbook {
namespace {

// Where the page puts the bundle's files, and the data folder's records.
constexpr const char* kBundle = "/bundle";
constexpr const char* kData = "/data";

struct Page {
    WebFiles files{true};
    WebSounds sounds;
    std::unique_ptr<Composition> app;
    std::unique_ptr<InputDriver> input;
    MixerAudioOutput* audio = nullptr;
    WebHttp* http = nullptr;
    WebSignIn* signIn = nullptr;
    std::unique_ptr<SoundPreferences> preferences;
    NarrationTexts narrations;
    UiReport report;
    // The pages already laid under the (absent) camera once.
    std::vector<Ref<ImageTarget>> announced;
    std::string transcript;
    int refused = 0;
};

Page& ThePage() {
    static Page page;
    return page;
}

Backends WebBackends(Page& page) {
    Backends backends{.files = page.files, .sounds = page.sounds};
    backends.network = [&page](Transcript& transcript, Outbox* outbox, Logger& log,
                               const ConfigTable&) {
        auto http = std::make_unique<WebHttp>(transcript, outbox, log);
        page.http = http.get();
        return http;
    };
    backends.opener = [](const std::string&, Transcript& transcript, Logger&) {
        return std::make_unique<WebOpener>(transcript);
    };
    return backends;
}

// Without a camera a scene's first page is there as soon as the scene shows it, once; the reader
// takes it away and brings it back with the page's control (arbook_page_control).
void AnnounceNewPages(Page& page) {
    std::erase_if(page.announced,
                  [](const Ref<ImageTarget>& target) { return target.Get() == nullptr; });
    bool first = true;
    for (ImageTarget* target : page.report.pages) {
        const bool known = std::any_of(page.announced.begin(), page.announced.end(),
                                       [target](const auto& seen) { return seen.Get() == target; });
        if (!known) {
            page.announced.emplace_back(target);
            if (first && !Found(target->Status()))
                page.input->Report(*target, TargetStatus::Tracked);
        }
        first = false;
    }
}

// The data folder of the runner's scripts: in memory, kept from one script to the next as a
// case's scripts share one data folder, and never the family's.
std::unique_ptr<WebFiles>& ScriptFolder() {
    static std::unique_ptr<WebFiles> files;
    return files;
}

WebFiles& ScriptData() {
    std::unique_ptr<WebFiles>& files = ScriptFolder();
    if (!files) {
        files = std::make_unique<WebFiles>(false);
        files->MakeFolder(kData);
    }
    return *files;
}

// The sound panel's state, and the caption of the narration that plays while captions are on.
SoundReport Sound(const Page& page) {
    SoundReport sound;
    if (page.preferences == nullptr) return sound;
    const SoundPreferences& preferences = *page.preferences;
    sound.shown = true;
    sound.music = {preferences.Volume(AudioBus::Music), preferences.Muted(AudioBus::Music)};
    sound.narration = {preferences.Volume(AudioBus::Narration),
                       preferences.Muted(AudioBus::Narration)};
    sound.captions = preferences.CaptionsOn();
    if (sound.captions && !preferences.Muted(AudioBus::Narration))
        if (const Text* text = page.narrations.TextOf(page.audio->PlayingNarration()))
            sound.caption = ToUtf8(*text);
    return sound;
}

std::uint64_t Seed(std::uint32_t high, std::uint32_t low) {
    return (std::uint64_t{high} << 32) | low;
}

}  // namespace
}  // namespace arbook

using namespace arbook;

extern "C" {

// A record of the data folder, as the page read it from IndexedDB before the start.
EMSCRIPTEN_KEEPALIVE void arbook_preload(const char* path, const char* bytes, std::size_t length,
                                         int folder) {
    ThePage().files.Preload(path, std::string(bytes, length), folder != 0);
}

// A sound of the bundle, decoded by the browser: interleaved frames.
EMSCRIPTEN_KEEPALIVE void arbook_give_sound(const char* path, const float* samples,
                                            std::size_t frames, int channels, int rate) {
    SoundSamples sound;
    sound.samples.assign(samples, samples + frames * static_cast<std::size_t>(channels));
    sound.frames = frames;
    sound.channels = channels;
    sound.rate = rate;
    ThePage().sounds.Give(std::string(kBundle) + "/" + path, std::move(sound));
}

// Only a sound's length, for the runner's scripts, which play nothing.
EMSCRIPTEN_KEEPALIVE void arbook_give_sound_length(const char* path, double seconds) {
    ThePage().sounds.GiveLength(std::string(kBundle) + "/" + path, seconds);
}

EMSCRIPTEN_KEEPALIVE void arbook_refuse_sound(const char* path, const char* why) {
    ThePage().sounds.Refuse(std::string(kBundle) + "/" + path, why);
}

// Starts the app on the bundle the page loaded, its sound mixed at `rate`; the seed is the page's
// crypto.getRandomValues. 0 when it cannot start (the reasons are in the console).
EMSCRIPTEN_KEEPALIVE int arbook_start(std::uint32_t seedHigh, std::uint32_t seedLow, int rate) {
    Page& page = ThePage();
    if (page.app) return 1;
    CompositionChoices choices;
    choices.run.content = kBundle;
    choices.run.data = kData;
    choices.run.seed = Seed(seedHigh, seedLow);
    choices.network = true;
    // Sign-in in a pop-up of the browser, under the oauth-* settings.
    choices.signInClients = [&page](SignInPlatform& platform) {
        auto client = std::make_unique<WebSignIn>(platform, page.app->config, page.app->log);
        page.signIn = client.get();
        return client;
    };
    // Links open in the browser's own tabs, whatever the desktop's url-opener says.
    choices.opener = "browser";
    choices.logToStandardError = true;
    choices.makeAudio = [&page, rate](Logger& log) {
        auto audio =
            std::make_unique<MixerAudioOutput>(kBundle, page.sounds, log, AudioFormat{rate, 2});
        page.audio = audio.get();
        return audio;
    };
    page.app = std::make_unique<Composition>(std::move(choices), WebBackends(page));
    if (page.app->engine == nullptr || !page.app->engine->Boot()) {
        page.app.reset();
        return 0;
    }
    page.input = std::make_unique<InputDriver>(*page.app->engine);
    page.narrations = NarrationTexts::Read(kBundle, page.app->log);
    if (page.audio != nullptr)
        page.preferences =
            std::make_unique<SoundPreferences>(page.app->settings, page.audio->Mix());
    return 1;
}

// One engine frame of `seconds`; returns the UI report of what it left on screen (JSON, valid
// until the next frame).
EMSCRIPTEN_KEEPALIVE const char* arbook_frame(float seconds) {
    Page& page = ThePage();
    if (!page.app) return "{}";
    page.app->engine->SetFrameTime(seconds);
    page.app->engine->RunFrame();
    Engine& engine = *page.app->engine;
    const int active = engine.Scenes().ActiveSceneIndex();
    page.report = ReportUi(engine.Graph(), active >= 0 ? engine.SceneEntries().At(active).file : "",
                           Sound(page));
    AnnounceNewPages(page);
    return page.report.json.c_str();
}

// The virtual page's control: the page taken away from under the camera, or laid there (and any
// other page taken away: one page lies there at a time).
EMSCRIPTEN_KEEPALIVE void arbook_page_control(std::uintptr_t id) {
    Page& page = ThePage();
    const auto& pages = page.report.pages;
    const auto found = std::find_if(pages.begin(), pages.end(), [id](const ImageTarget* target) {
        return reinterpret_cast<std::uintptr_t>(target) == id;
    });
    if (found == pages.end()) return;
    if (Found((*found)->Status())) {
        page.input->Report(**found, TargetStatus::NoPose);
        return;
    }
    for (ImageTarget* other : pages)
        if (Found(other->Status())) page.input->Report(*other, TargetStatus::NoPose);
    page.input->Report(**found, TargetStatus::Tracked);
}

EMSCRIPTEN_KEEPALIVE int arbook_quit_requested() {
    const Page& page = ThePage();
    return page.app && page.app->engine->QuitRequested() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void arbook_click(std::uintptr_t id) {
    Page& page = ThePage();
    if (const auto found = page.report.buttons.find(id); found != page.report.buttons.end())
        page.input->Click(*found->second);
}

// Text the reader typed into the field (UTF-8), at `fromEnd` units before the end of its text.
EMSCRIPTEN_KEEPALIVE void arbook_type(std::uintptr_t id, const char* text, int fromEnd) {
    Page& page = ThePage();
    if (const auto found = page.report.fields.find(id); found != page.report.fields.end())
        page.input->TypeBeforeEnd(*found->second, FromUtf8(text), fromEnd);
}

EMSCRIPTEN_KEEPALIVE void arbook_backspace(std::uintptr_t id, int count) {
    Page& page = ThePage();
    if (const auto found = page.report.fields.find(id); found != page.report.fields.end())
        page.input->Backspace(*found->second, count);
}

// A printed button of the virtual page covered (1) or uncovered (0).
EMSCRIPTEN_KEEPALIVE void arbook_cover(std::uintptr_t id, int covered) {
    Page& page = ThePage();
    const auto found = page.report.prints.find(id);
    if (found == page.report.prints.end()) return;
    if (covered != 0)
        page.input->Cover(*found->second);
    else
        page.input->Uncover(*found->second);
}

// A control of the sound panel: the music (0) or the narration (1) muted or not (0), softer
// (1), louder (2); or the captions on or off (control 3).
EMSCRIPTEN_KEEPALIVE void arbook_sound(int bus, int control) {
    Page& page = ThePage();
    if (page.preferences == nullptr) return;
    SoundPreferences& preferences = *page.preferences;
    const AudioBus which = bus == 0 ? AudioBus::Music : AudioBus::Narration;
    // One press of softer or louder: as the desktop's panel steps.
    constexpr int kStep = 10;
    switch (control) {
        case 0:
            preferences.SetMuted(which, !preferences.Muted(which));
            break;
        case 1:
            preferences.SetVolume(which, preferences.Volume(which) - kStep);
            break;
        case 2:
            preferences.SetVolume(which, preferences.Volume(which) + kStep);
            break;
        case 3:
            preferences.SetCaptionsOn(!preferences.CaptionsOn());
            break;
        default:
            break;
    }
}

// Escape (1) or Space (0), when the screen takes keys.
EMSCRIPTEN_KEEPALIVE void arbook_key(int escape) {
    Page& page = ThePage();
    if (page.input && page.input->TakesKeys())
        page.input->KeyDown(escape ? Key::Escape : Key::Space);
}

// The next `frames` frames of the mix, interleaved stereo, into `out`; silence before the start.
EMSCRIPTEN_KEEPALIVE void arbook_render_audio(float* out, std::size_t frames) {
    Page& page = ThePage();
    if (page.audio == nullptr) {
        std::fill(out, out + frames * 2, 0.0f);
        return;
    }
    page.audio->Mix().Render(out, frames);
}

// The tab is hidden (a phone may end it there without a word): the settings written since the
// last save are kept now. The app goes on when the tab shows again.
EMSCRIPTEN_KEEPALIVE void arbook_hidden() {
    Page& page = ThePage();
    if (page.app) page.app->settings.Flush();
}

// The app quits: the settings are kept, and the posts on their way wait in the outbox for the
// next visit.
EMSCRIPTEN_KEEPALIVE void arbook_shutdown() {
    Page& page = ThePage();
    if (page.app) page.app->engine->Shutdown();
}

// The scripts' data folder empty again, for the next case.
EMSCRIPTEN_KEEPALIVE void arbook_script_reset() {
    ScriptFolder().reset();
}

// A file of the scripts' data folder, before the first script (a case's data/ seed).
EMSCRIPTEN_KEEPALIVE void arbook_script_preload(const char* path, const char* bytes,
                                                std::size_t length) {
    ScriptData().Preload(std::string(kData) + "/" + path, std::string(bytes, length), false);
}

// A runner script played headless on the bundle, offline, with the seed given, as
// `arbook run --headless --script` plays it; returns its transcript. arbook_script_refused then
// says how many of its lines were refused.
EMSCRIPTEN_KEEPALIVE const char* arbook_run_script(const char* script, std::uint32_t seed) {
    Page& page = ThePage();
    Backends backends{.files = ScriptData(), .sounds = page.sounds};
    std::ostringstream out;
    page.refused = -1;
    {
        CompositionChoices choices;
        choices.run.content = kBundle;
        choices.run.data = kData;
        choices.run.seed = seed;
        choices.run.offline = true;
        choices.transcript = &out;
        choices.network = true;
        Composition app(std::move(choices), backends);
        if (app.engine != nullptr && app.engine->Boot()) {
            std::istringstream lines{std::string(script)};
            page.refused = ScriptRunner(*app.engine, app.transcript).Run(lines);
            app.engine->Shutdown();
        }
    }
    page.transcript = out.str();
    return page.transcript.c_str();
}

// The refused lines of the last script; -1 when the app could not start.
EMSCRIPTEN_KEEPALIVE int arbook_script_refused() {
    return ThePage().refused;
}

// The answers of the page's requests.
EMSCRIPTEN_KEEPALIVE void arbook_post_answered(std::uint32_t id, int status, const char* failure) {
    if (WebHttp* http = ThePage().http) http->Answered(id, status, failure);
}

EMSCRIPTEN_KEEPALIVE void arbook_picture_arrived(std::uint32_t id, int status, int width,
                                                 int height, const std::uint8_t* rgba,
                                                 const char* failure) {
    WebHttp* http = ThePage().http;
    if (http == nullptr) return;
    if (rgba == nullptr) {
        http->PictureArrived(id, status, nullptr, failure);
        return;
    }
    auto texture = std::make_shared<Texture>();
    texture->width = width;
    texture->height = height;
    texture->rgba.assign(rgba, rgba + std::size_t(width) * std::size_t(height) * 4);
    http->PictureArrived(id, status, std::move(texture), {});
}

// The sign-in's answers: the challenge and the page's address, the pop-up's query (none: it
// closed without one), the token endpoint's answer.
EMSCRIPTEN_KEEPALIVE void arbook_sign_in_challenged(const char* challenge,
                                                    const char* redirectUri) {
    if (WebSignIn* signIn = ThePage().signIn) signIn->Challenged(challenge, redirectUri);
}

EMSCRIPTEN_KEEPALIVE void arbook_sign_in_redirected(const char* query, int closed) {
    if (WebSignIn* signIn = ThePage().signIn)
        signIn->Redirected(closed != 0 ? std::nullopt : std::optional<std::string>(query));
}

EMSCRIPTEN_KEEPALIVE void arbook_sign_in_token_answered(int status, const char* body) {
    if (WebSignIn* signIn = ThePage().signIn) signIn->TokenAnswered(status, body);
}

EMSCRIPTEN_KEEPALIVE void arbook_online() {
    if (WebHttp* http = ThePage().http) http->Online();
}
}
