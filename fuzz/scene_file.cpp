// A scene file, read with every component type of the app as a load reads it; a scene that reads
// is installed and plays a few frames, so that what the reader lets through meets the components.

#include <memory>

#include "app/NativeBackends.h"
#include "composition/AppTypes.h"
#include "composition/ConfigDefaults.h"
#include "engine/base/Rng.h"
#include "engine/http/OfflineHttp.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessMedia.h"
#include "engine/scene/SceneReader.h"
#include "engine/settings/MemorySettings.h"
#include "engine/signin/ScriptedSignIn.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/RecordingLogger.h"

namespace arbook::fuzz {
namespace {

constexpr const char* kFile = "fuzz.json";

struct App {
    App() {
        RegisterAppTypes(registry);
        WriteBytes(ScratchBundle() / "scenes.json",
                   R"({"scenes": [{"name": "Fuzz", "file": "fuzz.json"}]})");
        WriteBytes(ScratchBundle() / kFile, R"({"objects": []})");
        auto list = SceneList::Read(ScratchBundle());
        Require(list && list.Errors().empty(), "the scratch bundle has a scene list");
        scenes = std::move(*list);
    }
    ComponentRegistry registry;
    SceneList scenes;
};

// The services of one run: nothing outlives an input.
struct Run {
    explicit Run(const App& app)
        : engine(app.registry, app.scenes,
                 {settings, log, random, media, media, http, config, urls, signin, transcript}) {}
    Transcript transcript;
    test::RecordingLogger log;
    MemorySettings memory;
    SettingsStore settings{memory, log, transcript};
    Rng random{1};
    HeadlessMedia media{ScratchBundle(), NativeBackends().sounds, transcript, log};
    OfflineHttp http{transcript};
    ConfigTable config{kConfigDefaults};
    ReportingOpener urls{transcript};
    SignInPlatform signin{ScriptedClients(transcript)};
    Engine engine;
};

}  // namespace
}  // namespace arbook::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    static const App app;
    WriteBytes(ScratchBundle() / kFile, Bytes(data, size));
    Run run(app);
    auto root = SceneReader(app.registry, run.engine.Graph(), ScratchBundle()).Read(kFile);
    RequireErrorLines(root.Errors(), std::string(kFile) + ": ");
    Require(root ? *root != nullptr && root.Errors().empty() : !root.Errors().empty(),
            "a scene is refused without a reason, or read with errors");
    if (!root) return 0;
    run.engine.Graph().ReplaceScene(*std::move(root));
    for (int frame = 0; frame < 10; ++frame) run.engine.RunFrame();
    run.engine.Shutdown();
    return 0;
}
