// A component's background routine posting through the engine with CurlHttp: whatever the
// outcome, the routine ends once the request completes, and nothing is logged.

#include <gtest/gtest.h>

#include <sstream>

#include "app/NativeBackends.h"
#include "backends/curl/CurlHttp.h"
#include "backends/posix/SystemOpener.h"
#include "core/Configuration.h"
#include "core/Object.h"
#include "core/Runtime.h"
#include "engine/base/Rng.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessMedia.h"
#include "engine/settings/MemorySettings.h"
#include "engine/signin/ScriptedSignIn.h"
#include "tests/backends/LoopbackServer.h"
#include "tests/backends/RunFrames.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

// The routine under test. Send only starts it; it then posts, suspends until the request completes
// and counts its own end, so a test can tell an ended routine from one still waiting.
class Poster final : public Component {
  public:
    static constexpr std::string_view TypeName = "Poster";
    static void Register(TypeBuilder<Poster>& /*type*/) {}

    void Send(std::string url) { StartRoutine(Post(std::move(url))); }
    // A routine that is never resumed leaves this short of the number of sends.
    int ended = 0;

  private:
    Routine Post(std::string url) {
        const auto request = Rt().Http().PostForm(url, {{u"entry.1", u"नमस्ते"}});
        // Nothing after this looks at the status, so a refused connection counts the same as a
        // good answer.
        co_await WebRequestDone(request);
        ++ended;
    }
};

struct NoConfiguration final : Configuration {
    std::string Get(std::string_view /*key*/) const override { return {}; }
};

TEST(PostRoutineTest, EveryOutcomeEndsTheRoutineAndNothingIsLogged) {
    test::TestBundle bundle;
    bundle.Scene("Main", {{{"name", "Form"}, {"components", {{{"type", "Poster"}}}}}});
    ComponentRegistry registry;
    registry.Add<Poster>();
    auto scenes = SceneList::Read(bundle.Path());
    ASSERT_TRUE(scenes) << scenes.Error();

    std::ostringstream lines;
    Transcript transcript(&lines);
    test::RecordingLogger log;
    MemorySettings memory;
    SettingsStore settings(memory, log, transcript);
    Rng random(7);
    HeadlessMedia media(bundle.Path(), NativeBackends().sounds, transcript, log);
    CurlHttp http(transcript);
    NoConfiguration config;
    SystemOpener opener({}, transcript, log);
    SignInPlatform signin(ScriptedClients(transcript));
    // Everything handed to the engine is declared before it, and so is destroyed after it.
    Engine engine(registry, std::move(*scenes),
                  {settings, log, random, media, media, http, config, opener, signin, transcript});
    engine.Boot();

    test::LoopbackServer answering;
    test::LoopbackServer failing(500);
    std::string closedPort;
    {
        // This server is destroyed at the end of the block, which leaves an address that nothing
        // in the test answers any more.
        test::LoopbackServer gone;
        closedPort = gone.Url();
    }
    Poster& poster = *engine.Graph().Find("Form")->GetComponent<Poster>();
    // Four outcomes: an answer, a status of 500, a port without its server, and a name that cannot
    // resolve, since .invalid is reserved for that.
    const std::string urls[] = {answering.Url(), failing.Url(), closedPort,
                                "http://no-such-host.invalid/formResponse"};
    for (const std::string& url : urls) poster.Send(url);
    // No frame has run since the sends, so each routine is still suspended with its request in
    // flight.
    EXPECT_EQ(poster.ended, 0);
    EXPECT_EQ(http.InFlight(), std::size(urls));

    EXPECT_GT(test::RunFramesUntil([&] { engine.RunFrame(); },
                                   [&] { return poster.ended == std::ssize(urls); }),
              0);
    EXPECT_EQ(http.InFlight(), 0u);
    // Of the four posts only the first two reach a server, one each.
    EXPECT_EQ(answering.Count() + failing.Count(), 2u);
    EXPECT_TRUE(log.infos.empty()) << log.infos.front();
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

}  // namespace
}  // namespace arbook
