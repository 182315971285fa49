// Scene files are checked whole before they replace anything; each problem is one error naming the
// file, the object, the component and the field.

#include <gtest/gtest.h>

#include "engine/scene/SceneReader.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

using nlohmann::json;

// Builds small scenes in memory, each with known mistakes, and checks which errors the reader
// returns for them. With supplies the usual surroundings, an object "A" that holds the components
// under test and a bare "Panel" beside it, and Gate supplies a component whose references already
// resolve to that panel, so a case adds only its own mistake. The scenes are written into a
// temporary bundle and read with the registry and graph of a running app. The last test goes
// through the app's own scene loading instead and looks at its log.
json Gate(json fields) {
    json gate{{"type", "ConsentManager"}, {"consentPanel", "Panel"}, {"loginPanel", "Panel"}};
    // Given fields replace the ones above and the others stay: Gate({{"loginPanel", nullptr}})
    // keeps the consent panel and breaks only the login panel, which gives one error and not two.
    gate.update(fields);
    return gate;
}

// "Panel" has no components, so it also serves the cases that refer to a component it lacks.
json With(json components) {
    return json::array({{{"name", "Panel"}}, {{"name", "A"}, {"components", components}}});
}

struct BrokenScene {
    const char* name;
    // Becomes the scene's list of objects, so a case can also break the objects themselves without
    // using With.
    json objects;
    // A part of the message; many cases leave out the object's name in front of it.
    const char* error;
};

TEST(SceneReader, NamesWhatIsWrongAndWhere) {
    // Text from the file is quoted with escapes, so a line break in "Loader\n" appears as a
    // backslash and an n and cannot split the line. An object without a name is called by its
    // index, "#0". Bindings count their items from 0 as well. In the colour {1, 2, 0, 1} only the
    // second channel is out of range.
    const BrokenScene cases[] = {
        {"unknown type", With({{{"type", "Nope"}}}),
         "object \"A\": unknown component type \"Nope\""},
        {"unknown field", With({{{"type", "Label"}, {"txt", "x"}}}),
         "object \"A\", component Label: unknown field \"txt\""},
        {"wrong value type", With({{{"type", "Label"}, {"text", 5}}}),
         "object \"A\", component Label, field \"text\": expected text, got the number 5"},
        {"colour out of range", With({{{"type", "Label"}, {"color", {1, 2, 0, 1}}}}),
         "field \"color\": colour channels go from 0 to 1"},
        {"unresolved path", With({Gate({{"consentPanel", "Nowhere"}})}),
         "component ConsentManager, field \"consentPanel\": no object at \"Nowhere\""},
        {"required reference missing", With({Gate({{"loginPanel", nullptr}})}),
         "component ConsentManager, field \"loginPanel\": required reference is not set"},
        {"missing asset", With({{{"type", "Image"}, {"picture", "pages/none.png"}}}),
         "component Image, field \"picture\": missing asset \"pages/none.png\""},
        {"asset outside the bundle", With({{{"type", "Image"}, {"picture", "../scenes.json"}}}),
         "asset path \"../scenes.json\" must stay inside the bundle"},
        {"component reference to the wrong type", With({{{"type", "Button"}, {"image", "Panel"}}}),
         "component Button, field \"image\": \"Panel\" has no Image component"},
        {"binding to a missing operation",
         With({Gate(json::object()),
               {{"type", "Button"},
                {"onClick", {{{"object", "A"}, {"component", "ConsentManager"}, {"op", "Fly"}}}}}}),
         "field \"onClick\": item 0: no operation \"Fly\" on ConsentManager"},
        {"binding to a missing component",
         With({{{"type", "Button"},
                {"onClick",
                 {{{"object", "Panel"}, {"component", "SceneLoader"}, {"op", "Homepage"}}}}}}),
         "field \"onClick\": item 0: \"Panel\" has no SceneLoader component"},
        {"binding to an unknown component type",
         With({{{"type", "Button"},
                {"onClick", {{{"object", "Panel"}, {"component", "Loader\n"}, {"op", "Go"}}}}}}),
         "field \"onClick\": item 0: unknown component type \"Loader\\n\""},
        {"odd characters in a name are quoted", json::array({{{"name", "A\"\x7F"}, {"x", 1}}}),
         "object \"A\\\"\\u007f\": unknown key \"x\""},
        {"twin siblings", json::array({{{"name", "A"}}, {{"name", "A"}}}),
         "object \"A\": another object under the same parent has this name"},
        {"object without a name", json::array({{{"active", true}}}),
         "object \"#0\": expected an object with a non-empty text \"name\""},
        {"unknown object key", json::array({{{"name", "A"}, {"colour", "red"}}}),
         "object \"A\": unknown key \"colour\""},
        {"a link to a scene the list does not name",
         With({{{"type", "SceneLink"}, {"scene", "Nowhere"}}}),
         "object \"A\", component SceneLink, field \"scene\": no scene named \"Nowhere\" in the "
         "scene "
         "list"},
        {"two components of one type", With({{{"type", "Label"}}, {{"type", "Label"}}}),
         "object \"A\", component Label: an object holds one component of each type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestBundle bundle;
        // "Main" is empty and valid, so the app has a scene to start in while "Broken" is only
        // read.
        bundle.Scene("Main", json::array()).Scene("Broken", c.objects);
        test::TestApp app(bundle.Path());
        // The last argument gives the reader the names in the scene list, against which it checks
        // the SceneLink to "Nowhere". It is a pointer to entries reached through the engine, so
        // `app` is declared first and outlives the reader.
        const SceneReader reader(app.registry, app.engine->Graph(), bundle.Path(),
                                 AssetCheck::Exists(), &app.engine->SceneEntries());
        const auto root = reader.Read("scenes/Broken.json");
        EXPECT_FALSE(root);
        const std::vector<std::string>& errors = root.Errors();
        ASSERT_EQ(errors.size(), 1u) << errors.front() << "\n" << errors.back();
        // The errors must name the file by its path within the bundle, with no temporary folder in
        // front.
        EXPECT_TRUE(errors[0].starts_with("scenes/Broken.json: ")) << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

TEST(SceneReader, ReportsEveryProblemAndLineAndColumnOfBadJson) {
    test::TestBundle bundle;
    // Three mistakes in one object: a number for "text", the unknown field "size" and the unknown
    // type "Nope". All three must be reported, so the reader may not stop at the first.
    bundle.Scene("Main", json::array())
        .Scene("Broken", With({{{"type", "Label"}, {"text", 5}, {"size", 3}}, {{"type", "Nope"}}}));
    test::WriteFile(bundle.Path() / "scenes/Main.json", "{\n  \"objects\": [,]\n}\n");
    test::TestApp app(bundle.Path());
    const SceneReader reader(app.registry, app.engine->Graph(), bundle.Path());
    EXPECT_EQ(reader.Read("scenes/Broken.json").Errors().size(), 3u);
    // The result is kept in a variable because `errors` below may refer to a list inside it.
    const auto main = reader.Read("scenes/Main.json");
    const std::vector<std::string>& errors = main.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with(
        "scenes/Main.json: not valid JSON: parse error at line 2, column 15: "))
        << errors[0];
}

TEST(SceneReader, ARefusedLoadLeavesTheAppWhereItWas) {
    test::TestBundle bundle;
    bundle.Scene("Main", json::array({{{"name", "Stay"}}}))
        .Scene("Broken", With({{{"type", "Nope"}}}));
    test::TestApp app(bundle.Path());
    // Taken before the load, so the check at the end is about this very object and not about a new
    // one of the same name.
    Ref<Object> stay = app.Find("Stay");
    app.engine->Scenes().LoadScene(u"Broken");
    app.Frames(2);
    EXPECT_EQ(app.ActiveScene(), "Main");
    // The reference still holds, so the scene was neither torn down nor built again.
    EXPECT_TRUE(stay);
    // Two lines are expected in the log: the reader's own error with the reason, and below it the
    // loader's, which says what became of the request.
    EXPECT_NE(
        app.Lines().find("log error scenes/Broken.json: object \"A\": unknown component type"),
        std::string::npos);
    EXPECT_NE(app.Lines().find(
                  "log error scene load: \"Broken\" was refused; staying in the current scene"),
              std::string::npos);
}

}  // namespace
}  // namespace arbook
