#include "engine/runtime/Engine.h"

#include "engine/scene/SceneReader.h"

namespace arbook {

Engine::Engine(const ComponentRegistry& registry, SceneList scenes, EngineServices services)
    : registry_(registry), scenes_(std::move(scenes)), services_(services), graph_(*this) {}

// Objects go before the services they may still reach while they are destroyed.
Engine::~Engine() = default;

bool Engine::Boot() {
    services_.transcript.SetFrame(frame_);
    scheduler_.BeginFrame(frame_);
    return ApplyLoad(0);
}

void Engine::PostInput(std::function<void()> input) {
    inputs_.push_back(std::move(input));
}

void Engine::PressKey(Key key) {
    keysPending_.set(static_cast<std::size_t>(key));
}

void Engine::RunFrame() {
    // 1. Time.
    ++frame_;
    services_.transcript.SetFrame(frame_);
    scheduler_.BeginFrame(frame_);
    deltaTime_ = nextDeltaTime_;
    time_ += deltaTime_;
    sceneTime_ += deltaTime_;

    // 2. Start steps, so that no input reaches a component before its own start step.
    graph_.RunStartSteps();

    // 3. Input, in arrival order; what a handler posts waits for the next frame.
    keysDown_ = keysPending_;
    keysPending_.reset();
    // Requests that finished before this frame come back first, so a request posted by this
    // frame's input never completes within the frame that posted it.
    services_.http.DeliverCompleted();
    // An opener that failed since the last frame is logged here, and whoever opened the address
    // is told; it is never waited for.
    services_.urls.Reap();
    delivering_.swap(inputs_);
    for (auto& input : delivering_) input();
    delivering_.clear();
    services_.signin.RunPosted();
    // What input showed (or made) starts in this frame too, before any per-frame step.
    graph_.RunStartSteps();

    // 4.
    graph_.RunFrameSteps();

    // 5.
    scheduler_.RunDue(deltaTime_);

    // 6.
    if (requestedLoad_) {
        const int index = *requestedLoad_;
        requestedLoad_.reset();
        ApplyLoad(index);
    }
    graph_.FreeDestroyed();
}

void Engine::Shutdown() {
    services_.settings.Flush();
    services_.http.Finish();
}

void Engine::Quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    services_.transcript.Emit("quit");
}

void Engine::LoadScene(std::u16string_view name) {
    const std::string utf8 = ToUtf8(name);
    const int index = scenes_.IndexOf(utf8);
    if (index < 0) {
        Log().Error("scene load: no scene named \"" + utf8 + "\" in the scene list");
        return;
    }
    requestedLoad_ = index;
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= scenes_.Count()) {
        Log().Error("scene load: no scene at build index " + std::to_string(buildIndex) +
                    " (the scene list holds " + std::to_string(scenes_.Count()) + ")");
        return;
    }
    requestedLoad_ = buildIndex;
}

Text Engine::ActiveSceneName() const {
    return activeIndex_ < 0 ? Text{} : FromUtf8(scenes_.At(activeIndex_).name);
}

bool Engine::ApplyLoad(int buildIndex) {
    const SceneEntry& entry = scenes_.At(buildIndex);
    auto root = SceneReader(registry_, graph_, scenes_.Bundle(), AssetCheck::Exists(), &scenes_)
                    .Read(entry.file);
    if (!root) {
        for (const auto& error : root.Errors()) Log().Error(error);
        Log().Error(
            "scene load: \"" + entry.name + "\" was refused; " +
            (activeIndex_ < 0 ? "there is no scene to start in" : "staying in the current scene"));
        return false;
    }
    activeIndex_ = buildIndex;
    sceneTime_ = 0;
    sceneFrame_ = frame_;
    services_.transcript.Emit("scene", entry.name + " " + std::to_string(buildIndex));
    graph_.ReplaceScene(*std::move(root));
    services_.settings.Flush();
    return true;
}

}  // namespace arbook
