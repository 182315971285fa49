#pragma once
// The runtime: services, the scene list and the frame loop. Each frame runs, in this order:
//   1. time  2. start steps  3. finished web requests and openers, then input in arrival order,
//   then sign-in results, then the start steps of what input made active
//   4. per-frame steps
//   5. routines and delayed calls whose wait is over  6. a requested scene load, then the flush of
//   stored settings written since the last save
// and then frees what was destroyed during the frame.

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ComponentRegistry.h"
#include "core/Runtime.h"
#include "core/SceneGraph.h"
#include "core/Scheduler.h"
#include "engine/base/Transcript.h"
#include "engine/http/HttpBackend.h"
#include "engine/runtime/AddressOpener.h"
#include "engine/scene/SceneList.h"
#include "engine/settings/SettingsStore.h"
#include "engine/signin/SignInPlatform.h"

namespace arbook {

struct EngineServices {
    SettingsStore& settings;
    Logger& log;
    RandomSource& random;
    AudioOutput& audio;
    VideoOutput& video;
    HttpBackend& http;
    const Configuration& config;
    AddressOpener& urls;
    SignInPlatform& signin;
    Transcript& transcript;
};

class Engine final : public Runtime, private SceneManager, private KeyInput, private AppControl {
  public:
    Engine(const ComponentRegistry& registry, SceneList scenes, EngineServices services);
    ~Engine() override;

    // Loads the scene at build index 0 as frame 0; its start steps run in frame 1. False when that
    // scene was refused: then there is no scene to run.
    bool Boot();
    void RunFrame();
    // The app closes: stored settings written since the last save reach the disk, and form posts
    // on their way get a short grace to arrive (the rest wait in the outbox for the next launch).
    void Shutdown();

    // Headless runs set the frame time; the window measures it.
    void SetFrameTime(float seconds) { nextDeltaTime_ = seconds; }
    // Input is delivered in step 3 of the next frame, in the order it was posted.
    void PostInput(std::function<void()> input);
    void PressKey(Key key);

    SceneGraph& Graph() { return graph_; }
    std::uint64_t Frame() const { return frame_; }
    // Seconds of frame time the active scene has run since its load took effect, and the frame
    // of that load: a front end tells a new screen by them.
    double SceneTime() const { return sceneTime_; }
    std::uint64_t SceneFrame() const { return sceneFrame_; }
    const SceneList& SceneEntries() const { return scenes_; }

    SceneManager& Scenes() override { return *this; }
    StoredSettings& Settings() override { return services_.settings; }
    Logger& Log() override { return services_.log; }
    RandomSource& Random() override { return services_.random; }
    const KeyInput& Input() const override { return *this; }
    RoutineScheduler& Scheduler() override { return scheduler_; }
    AudioOutput& Audio() override { return services_.audio; }
    VideoOutput& Video() override { return services_.video; }
    HttpClient& Http() override { return services_.http; }
    SignInService& SignIn() override { return services_.signin; }
    SignInPlatform& SignInBackend() { return services_.signin; }
    const Configuration& Config() const override { return services_.config; }
    AppControl& App() override { return *this; }
    bool QuitRequested() const { return quitRequested_; }
    float DeltaTime() const override { return deltaTime_; }
    double Time() const override { return time_; }

  private:
    void LoadScene(std::u16string_view name) override;
    void LoadScene(int buildIndex) override;
    Text ActiveSceneName() const override;
    int ActiveSceneIndex() const override { return activeIndex_; }
    bool KeyDown(Key key) const override { return keysDown_[static_cast<std::size_t>(key)]; }

    void Quit() override;
    bool OpenUrl(const std::string& url, OpenFailed failed) override {
        return services_.urls.Open(url, std::move(failed));
    }
    // False when the scene was refused (each of its problems logged).
    bool ApplyLoad(int buildIndex);

    const ComponentRegistry& registry_;
    SceneList scenes_;
    EngineServices services_;
    SceneGraph graph_;
    arbook::Scheduler scheduler_;
    std::uint64_t frame_ = 0;
    float deltaTime_ = 1.0f / 60;
    double time_ = 0;
    double sceneTime_ = 0;
    std::uint64_t sceneFrame_ = 0;
    float nextDeltaTime_ = 1.0f / 60;
    int activeIndex_ = -1;
    std::optional<int> requestedLoad_;
    bool quitRequested_ = false;
    std::vector<std::function<void()>> inputs_;
    std::vector<std::function<void()>> delivering_;
    static constexpr std::size_t kKeys = 2;
    std::bitset<kKeys> keysDown_;
    std::bitset<kKeys> keysPending_;
};

}  // namespace arbook
