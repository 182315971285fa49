#pragma once
// The engine with the app's component types, memory-backed settings and a transcript in a string:
// frames advance deterministically, and tests look at objects, settings and what was reported.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/ConfigDefaults.h"
#include "engine/http/CurlHttp.h"
#include "engine/http/OfflineHttp.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineLog.h"
#include "engine/runtime/HeadlessMedia.h"
#include "engine/runtime/Rng.h"
#include "engine/settings/MemorySettings.h"
#include "engine/signin/ScriptedSignIn.h"
#include "tests/support/TestBundle.h"

namespace arbook::test {

struct TestAppOptions {
    SettingsMap stored;
    void (*registerMore)(ComponentRegistry&) = nullptr;
    // Web requests over the real client (tests serve them on loopback) instead of offline.
    bool network = false;
    // The sign-in client; the scripted one of headless runs when none is given.
    SignInPlatform::ClientFactory signInClients;
    // The program that opens addresses; with none they are only reported.
    std::string opener{};
};

class TestApp {
  public:
    explicit TestApp(const std::filesystem::path& bundle, SettingsMap stored = {},
                     void (*registerMore)(ComponentRegistry&) = nullptr)
        : TestApp(bundle, TestAppOptions{std::move(stored), registerMore, false, {}}) {}

    TestApp(const std::filesystem::path& bundle, TestAppOptions options)
        : memory(std::move(options.stored)),
          media(std::make_unique<HeadlessMedia>(bundle, transcript, log)),
          curl(options.network ? std::make_unique<CurlHttp>(transcript) : nullptr),
          http(curl ? static_cast<HttpBackend&>(*curl) : offline),
          urls(options.opener, transcript, log),
          signin(options.signInClients ? std::move(options.signInClients)
                                       : ScriptedClients(transcript)) {
        RegisterAppTypes(registry);
        if (options.registerMore != nullptr) options.registerMore(registry);
        auto scenes = SceneList::Read(bundle);
        EXPECT_TRUE(scenes.Errors().empty()) << scenes.Errors().front();
        engine = std::make_unique<Engine>(registry, std::move(*scenes),
                                          EngineServices{settings, log, random, *media, *media,
                                                         http, config, urls, signin, transcript});
        engine->Boot();
    }

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) engine->RunFrame();
    }
    Object* Find(const std::string& path) const { return engine->Graph().Find(path); }
    bool Shown(const std::string& path) const {
        const Object* object = Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    // Runs an operation by name, as a scene-data binding does.
    void Call(const std::string& path, const std::string& op) const {
        Object* object = Find(path);
        ASSERT_NE(object, nullptr) << path;
        for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
            Component& component = object->ComponentAt(i);
            if (const OpInfo* info = component.Type().Op(op)) {
                info->call(component);
                return;
            }
        }
        FAIL() << "no operation " << op << " on " << path;
    }
    std::string ActiveScene() { return ToUtf8(engine->Scenes().ActiveSceneName()); }
    std::string Lines() const { return out.str(); }

    std::ostringstream out;
    Transcript transcript{&out};
    EngineLog log{transcript, {}, false};
    MemorySettings memory;
    SettingsStore settings{memory, log, transcript};
    Rng random{7};
    std::unique_ptr<HeadlessMedia> media;
    OfflineHttp offline{transcript};
    std::unique_ptr<CurlHttp> curl;
    HttpBackend& http;
    ConfigTable config{kConfigDefaults};
    SystemOpener urls;
    SignInPlatform signin;
    ComponentRegistry registry;
    std::unique_ptr<Engine> engine;
};

}  // namespace arbook::test
