// Every path a bundle names stays inside the bundle, by its own parts and through symbolic links:
// the scene list's files, a scene's assets and data, and the bundle's own files. What lies outside
// is never read, so no message quotes a byte of it.

#include <gtest/gtest.h>

#include "composition/ConfigDefaults.h"
#include "engine/audio/NarrationTexts.h"
#include "engine/base/ConfigTable.h"
#include "engine/scene/DataFile.h"
#include "engine/scene/SceneReader.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What a message would show of the files outside, were they read: their words, or the parser's
// quote of the bytes it stopped at.
void ExpectNothingQuoted(const std::string& text) {
    // The searches heed case. Messages may well name the paths "secret.txt" and
    // "outside_scene.json", and those do not match; only the contents hold "SECRET" and "Outside".
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    // The JSON parser puts these words before the bytes it quotes in a syntax error.
    EXPECT_EQ(text.find("last read"), std::string::npos) << text;
    EXPECT_EQ(text.find("Outside"), std::string::npos) << text;
}

// A bundle in a folder that holds, beside it, a good scene and a file that is no JSON at all.
struct Surroundings {
    Surroundings() {
        // A valid scene, so if it is refused, that is because of where it lies and not because of
        // what it holds.
        test::WriteFile(outside / "outside_scene.json", R"({"objects": [{"name": "Outside"}]})");
        test::WriteFile(outside / "secret.txt", "SECRET: the first line of a file of the user's");
        test::WriteFile(outside / "picture.png", "a picture");
        test::WriteFile(outside / "narrations.tsv", "SECRET\ten-gb\tSECRET\nSECRET\n");
        // Valid settings that would change "url-opener", so a table that read them would give
        // itself away.
        test::WriteFile(outside / "config.json", R"({"SECRET": "x", "url-opener": "Outside"})");
        bundle.Scene("Main", json::array({{{"name", "Stay"}}}));
    }
    fs::path Bundle() const { return bundle.Path(); }
    test::TestBundle bundle;
    test::TempFolder around;
    // Members are initialised in the order of their declaration, and this one is computed from
    // `around`, so it has to stay below it.
    const fs::path outside = around.Path() / "outside";
};

TEST(BundlePaths, ASceneListEntryThatLeadsOutIsReportedAndItsLoadRefused) {
    Surroundings s;
    // Three ways out that look like inside paths: a link to a good scene, a link to a file that is
    // no JSON, and a linked folder with an ordinary name below it.
    fs::create_symlink(s.outside / "outside_scene.json", s.Bundle() / "scenes/linked.json");
    fs::create_symlink(s.outside / "secret.txt", s.Bundle() / "scenes/secret.json");
    fs::create_directory_symlink(s.outside, s.Bundle() / "shared");
    // Reached from the bundle with "..", which the test's temporary folders allow.
    const std::string up = fs::relative(s.outside / "outside_scene.json", s.Bundle()).string();
    // Without the leading "../" the "Up" case would test no escape at all, so the test stops here.
    ASSERT_TRUE(up.starts_with("../")) << up;
    // The order matters: the errors are compared with this table by index.
    const std::pair<const char*, std::string> escapes[] = {
        {"Up", up},
        {"Absolute", (s.outside / "outside_scene.json").string()},
        {"Secret", (s.outside / "secret.txt").string()},
        {"Linked", "scenes/linked.json"},
        {"LinkedSecret", "scenes/secret.json"},
        {"InALinkedFolder", "shared/outside_scene.json"},
    };
    // Adds to the list the bundle already has, which keeps "Main" as scene 0.
    json list = json::parse(std::ifstream(s.Bundle() / "scenes.json"));
    for (const auto& [name, file] : escapes)
        list["scenes"].push_back({{"name", name}, {"file", file}});
    test::WriteFile(s.Bundle() / "scenes.json", list.dump(2));

    const auto read = SceneList::Read(s.Bundle());
    // The list as a whole is still accepted; only the entries that lead out are reported.
    ASSERT_TRUE(read);
    ASSERT_EQ(read.Errors().size(), std::size(escapes));
    for (std::size_t i = 0; i < std::size(escapes); ++i) {
        const auto& [name, file] = escapes[i];
        SCOPED_TRACE(name);
        // "Main" is scene 0, so the entry at index i is scene i + 1: "Up" is reported as scene 1
        // and "InALinkedFolder" as scene 6.
        EXPECT_EQ(read.Errors()[i], "scenes.json: scene " + std::to_string(i + 1) + " (\"" + name +
                                        "\"): file \"" + file + "\" must stay inside the bundle");
    }

    test::TestApp app(s.Bundle());
    ASSERT_EQ(app.ActiveScene(), "Main");
    for (const auto& [name, file] : escapes) {
        SCOPED_TRACE(name);
        // Goes around the list and hands the path straight to the reader, which must refuse it by
        // a check of its own.
        const auto scene = SceneReader(app.registry, app.engine->Graph(), s.Bundle()).Read(file);
        EXPECT_FALSE(scene);
        EXPECT_EQ(scene.Errors(),
                  std::vector<std::string>{file + ": the path leads out of the bundle"});
        // Now by name, as the app itself would load it. The name is converted because LoadScene
        // takes UTF-16 text.
        app.engine->Scenes().LoadScene(FromUtf8(name));
        app.Frames();
        EXPECT_EQ(app.ActiveScene(), "Main");
        EXPECT_NE(app.Find("Stay"), nullptr);
    }
    // Checked once after all the loads: no attempt brought in the object of the outside scene.
    EXPECT_EQ(app.Find("Outside"), nullptr);
    ExpectNothingQuoted(app.Lines());
}

TEST(BundlePaths, AnAssetOrDataLinkedOutOfTheBundleIsRefused) {
    Surroundings s;
    fs::create_directories(s.Bundle() / "pictures");
    fs::create_symlink(s.outside / "picture.png", s.Bundle() / "pictures/linked.png");
    fs::create_directory_symlink(s.outside, s.Bundle() / "art");
    fs::create_directories(s.Bundle() / "quiz");
    fs::create_symlink(s.outside / "secret.txt", s.Bundle() / "quiz/linked.json");
    test::WriteFile(s.Bundle() / "pictures/own.png", "a picture");
    // A relative link is resolved from the folder it lies in, so this one leads to
    // pictures/own.png and stays inside the bundle.
    fs::create_symlink("own.png", s.Bundle() / "pictures/alias.png");
    const auto image = [](const char* name, const char* picture) {
        return json{{"name", name},
                    {"components", json::array({{{"type", "Image"}, {"picture", picture}}})}};
    };
    // Two pictures that lead out and one link that does not, in a single scene, so the refusals
    // and the exception are checked together.
    s.bundle.Scene("Pictures", json::array({image("Linked", "pictures/linked.png"),
                                            image("InALinkedFolder", "art/picture.png"),
                                            image("Alias", "pictures/alias.png")}));
    test::TestApp app(s.Bundle());
    const auto scene =
        SceneReader(app.registry, app.engine->Graph(), s.Bundle()).Read("scenes/Pictures.json");
    EXPECT_FALSE(scene);
    const std::string where = "scenes/Pictures.json: object ";
    // Exactly two errors, in the order of the objects. "Alias" is missing from them, which shows
    // that links as such are allowed. The outside picture exists, so the complaint is about its
    // place and not about a missing asset.
    EXPECT_EQ(scene.Errors(),
              (std::vector<std::string>{
                  where + "\"Linked\", component Image, field \"picture\": asset path "
                          "\"pictures/linked.png\" must stay inside the bundle",
                  where + "\"InALinkedFolder\", component Image, field \"picture\": asset path "
                          "\"art/picture.png\" must stay inside the bundle",
              }));

    const DataFile data(s.Bundle(), "quiz/linked.json");
    EXPECT_EQ(data.Outcome().Errors(),
              std::vector<std::string>{"quiz/linked.json: the path leads out of the bundle"});
    // Refused data leaves a null root, so code that looks at it finds no value.
    EXPECT_EQ(data.Root().kind, DataValue::Kind::Null);
}

TEST(BundlePaths, TheBundlesOwnFilesLinkedOutOfItAreNotRead) {
    Surroundings s;
    // Creating a link fails where a file already exists, so the bundle's own files go first.
    // Removing one that is not there is no error.
    for (const char* file : {"scenes.json", "narrations.tsv", "config.json"})
        fs::remove(s.Bundle() / file);
    fs::create_symlink(s.outside / "secret.txt", s.Bundle() / "scenes.json");
    fs::create_symlink(s.outside / "narrations.tsv", s.Bundle() / "narrations.tsv");
    fs::create_symlink(s.outside / "config.json", s.Bundle() / "config.json");

    const auto list = SceneList::Read(s.Bundle());
    EXPECT_FALSE(list);
    EXPECT_EQ(list.Errors(),
              std::vector<std::string>{"scenes.json: the path leads out of the bundle"});

    test::RecordingLogger log;
    EXPECT_EQ(NarrationTexts::Read(s.Bundle(), log).Size(), 0u);
    // The captions error gives the full path, while the scene list and the configuration name the
    // file within the bundle.
    EXPECT_EQ(log.errors,
              std::vector<std::string>{"captions: " + (s.Bundle() / "narrations.tsv").string() +
                                       ": the path leads out of the bundle"});

    ConfigTable config(kConfigDefaults);
    // Takes the bundle and a name separately, unlike ReadFile with its single path, so it knows
    // which folder the file must not leave.
    const auto read = config.ReadBundleFile(s.Bundle(), "config.json");
    EXPECT_EQ(read.Errors(), std::vector<std::string>{
                                 "configuration: config.json: the path leads out of the bundle"});
    // The linked file sets this key to "Outside"; the default shows that none of it was taken
    // over.
    EXPECT_EQ(config.Get("url-opener"), "xdg-open");
}

}  // namespace
}  // namespace arbook
