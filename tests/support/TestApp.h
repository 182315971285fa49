#pragma once
// The engine with the app's component types, memory-backed settings and a transcript in a string:
// frames advance deterministically, and tests look at objects, settings and what was reported.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "composition/AppTypes.h"
#include "composition/Composition.h"
#include "composition/ConfigDefaults.h"
#include "engine/settings/MemorySettings.h"
#include "tests/support/RunBackends.h"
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
        : composition(Choices(bundle, options), RunBackends()),
          transcript(composition.transcript),
          memory(dynamic_cast<MemorySettings&>(*composition.store)),
          settings(composition.settings),
          http(*composition.http),
          config(composition.config),
          urls(*composition.urls),
          signin(*composition.signin),
          registry(composition.registry),
          engine(composition.engine) {
        EXPECT_NE(engine, nullptr) << Lines();
        if (engine) engine->Boot();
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
    Composition composition;
    Transcript& transcript;
    MemorySettings& memory;
    SettingsStore& settings;
    HttpBackend& http;
    ConfigTable& config;
    AddressOpener& urls;
    SignInPlatform& signin;
    ComponentRegistry& registry;
    std::unique_ptr<Engine>& engine;

  private:
    CompositionChoices Choices(const std::filesystem::path& bundle, TestAppOptions& options) {
        RunOptions run;
        run.content = bundle;
        run.seed = 7;
        return {.run = run,
                .stored = std::move(options.stored),
                .transcript = &out,
                .network = options.network,
                .opener = options.opener,
                .signInClients = std::move(options.signInClients),
                .registerMore = options.registerMore};
    }
};

}  // namespace arbook::test
