#include <gtest/gtest.h>

#include <set>

#include "shell/SceneCatalogue.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

using nlohmann::json;

// A bundle with a start scene and one scene for every catalogue name; each holds a loader. The
// home scene is listed as "HomePage" with "Homepage" as its alias, as in the bundled books.
test::TestBundle CatalogueBundle() {
    const json withLoader =
        json::array({{{"name", "Nav"}, {"components", {{{"type", "SceneLoader"}}}}}});
    test::TestBundle bundle;
    bundle.Scene("Start", withLoader);
    for (const auto& entry : kSceneCatalogue) {
        const std::string scene = ToUtf8(entry.scene);
        if (scene == "Homepage") continue;
        bundle.Scene(scene, withLoader);
    }
    bundle.Scene("HomePage", withLoader, {"Homepage"});
    return bundle;
}

TEST(SceneLoader, EveryOperationLoadsItsOwnScene) {
    const auto bundle = CatalogueBundle();
    test::TestApp app(bundle.Path());
    app.Frames();
    for (const auto& entry : kSceneCatalogue) {
        const std::string op(entry.operation);
        SCOPED_TRACE(op);
        const std::string before = app.ActiveScene();
        app.Call("Nav", op);
        EXPECT_EQ(app.ActiveScene(), before);  // the load waits for the end of the frame
        app.Frames();
        const int expected = app.engine->SceneEntries().IndexOf(ToUtf8(entry.scene));
        EXPECT_EQ(app.engine->Scenes().ActiveSceneIndex(), expected);
        EXPECT_EQ(app.ActiveScene(),
                  ToUtf8(entry.scene) == "Homepage" ? "HomePage" : ToUtf8(entry.scene));
    }
}

// Each book names its operations its own way: the default book "Load<Kind>", Ana "AnaLoad<Kind>",
// Dino "LoadDino<Kind>"; the scene is the book's prefix and the kind.
std::string SceneFromOperationName(std::string_view op) {
    if (op == "Homepage") return "Homepage";
    if (op.starts_with("AnaLoad")) return "Ana" + std::string(op.substr(7));
    if (op.starts_with("LoadDino")) return "Dino" + std::string(op.substr(8));
    if (op.starts_with("Load")) return std::string(op.substr(4));
    return "?";
}

TEST(SceneLoader, CatalogueFollowsTheBooksNamingAndHasNoTwins) {
    std::set<std::string_view> operations;
    std::set<std::u16string_view> scenes;
    for (const auto& entry : kSceneCatalogue) {
        SCOPED_TRACE(std::string(entry.operation));
        EXPECT_EQ(ToUtf8(entry.scene), SceneFromOperationName(entry.operation));
        operations.insert(entry.operation);
        scenes.insert(entry.scene);
    }
    EXPECT_EQ(operations.size(), 34u);
    EXPECT_EQ(scenes.size(), 34u);
}

TEST(SceneLoader, LoadTakesEffectAfterTheFrameAndUnknownNamesStay) {
    const auto bundle = CatalogueBundle();
    test::TestApp app(bundle.Path());
    app.Frames();
    app.Call("Nav", "LoadBookC");
    app.Call("Nav", "AnaLoadBookC");  // the last request of a frame wins
    EXPECT_EQ(app.ActiveScene(), "Start");
    app.Frames();
    EXPECT_EQ(app.ActiveScene(), "AnaBookC");

    app.engine->Scenes().LoadScene(u"NoSuchScene");
    app.engine->Scenes().LoadScene(99);
    app.Frames();
    EXPECT_EQ(app.ActiveScene(), "AnaBookC");
    EXPECT_NE(app.Lines().find("log error scene load: no scene named \"NoSuchScene\""),
              std::string::npos);
    EXPECT_NE(app.Lines().find("log error scene load: no scene at build index 99"),
              std::string::npos);
}

}  // namespace
}  // namespace arbook
