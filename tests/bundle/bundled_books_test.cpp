// The bundled books as a child and a parent meet them: every button big enough for a small
// finger and every text big enough to read, on every screen; every component type of the app used
// by some scene; and every organ on a printed page, whole, in both languages.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "composition/AppTypes.h"
#include "core/CanvasLayout.h"
#include "core/InputField.h"
#include "core/SceneGraph.h"
#include "core/Widgets.h"
#include "engine/scene/SceneList.h"
#include "engine/scene/SceneReader.h"

namespace arbook {
namespace {

using nlohmann::json;

const std::filesystem::path kBundle = ARBOOK_CONTENT_DIR;

// About 10 mm on a tablet, and the smallest text a beginning reader takes in at arm's length.
constexpr float kSmallestButton = 100;
constexpr float kSmallestText = 40;

struct SceneFile {
    std::string name;
    json data;
};

std::vector<SceneFile> SceneFiles() {
    const auto list = SceneList::Read(kBundle);
    EXPECT_TRUE(list) << list.Error();
    std::vector<SceneFile> files;
    if (!list) return files;
    for (int i = 0; i < list->Count(); ++i) {
        std::ifstream in(kBundle / list->At(i).file);
        files.push_back({list->At(i).name, json::parse(in)});
    }
    return files;
}

// Every component of a scene file, with the path of its object.
void ForEachComponent(const json& objects, const std::string& parent,
                      const std::function<void(const std::string&, const json&)>& visit) {
    for (const auto& object : objects) {
        const std::string path =
            (parent.empty() ? "" : parent + "/") + object.value("name", std::string());
        for (const auto& component : object.value("components", json::array()))
            visit(path, component);
        ForEachComponent(object.value("children", json::array()), path, visit);
    }
}

TEST(BundledBooks, EveryButtonAndTextIsBigEnough) {
    ComponentRegistry registry;
    RegisterAppTypes(registry);
    const auto list = SceneList::Read(kBundle);
    ASSERT_TRUE(list);
    SceneGraph graph;
    const SceneReader reader(registry, graph, kBundle, AssetCheck::Exists(), &*list);
    std::vector<std::string> small;
    for (int i = 0; i < list->Count(); ++i) {
        const auto scene = reader.Read(list->At(i).file);
        ASSERT_TRUE(scene) << scene.Error();
        const std::string where = list->At(i).file + ": ";
        (*scene)->ForEachDescendant([&](const Object& object) {
            const CanvasRect rect = CanvasRectOf(object);
            const float shortSide = std::min(rect.Width(), rect.Height());
            const bool touched = object.GetComponent<Button>() != nullptr ||
                                 object.GetComponent<InputField>() != nullptr;
            if (touched && shortSide < kSmallestButton)
                small.push_back(where + object.AddressPath() + ": " +
                                std::to_string(static_cast<int>(shortSide)) + " px across");
            if (const auto* label = object.GetComponent<Label>();
                label != nullptr && label->FontSize() < kSmallestText)
                small.push_back(where + object.AddressPath() + ": text of " +
                                std::to_string(static_cast<int>(label->FontSize())));
        });
    }
    for (const auto& line : small) ADD_FAILURE() << line;
}

TEST(BundledBooks, EveryComponentTypeIsUsed) {
    ComponentRegistry registry;
    RegisterAppTypes(registry);
    std::set<std::string> used;
    for (const auto& scene : SceneFiles())
        ForEachComponent(scene.data["objects"], "", [&](const std::string&, const json& c) {
            used.insert(c.value("type", std::string()));
        });
    for (const TypeInfo* type : registry.SortedTypes())
        EXPECT_TRUE(used.count(type->name)) << type->name << " is in no scene";
}

// The organ controllers and the narration holder, each with every field of its declaration bound,
// its narrations speaking one at a time, on a page that starts it when found and stops it when
// lost.
TEST(BundledBooks, EveryOrganIsWholeOnAPageInBothLanguages) {
    ComponentRegistry registry;
    RegisterAppTypes(registry);
    const std::vector<std::string> organs = {
        "Brain",         "Ear",     "Eye",      "Heart", "Kidney",     "Lungs",   "MuscularSystem",
        "NervousSystem", "Ribcage", "Skeleton", "Skull", "SpinalCord", "Stomach", "Throat"};
    std::map<std::string, std::set<std::string>> languages;  // organ -> English, Hindi
    for (const auto& scene : SceneFiles()) {
        std::map<std::string, json> components;  // "path|type" -> component
        ForEachComponent(scene.data["objects"], "", [&](const std::string& path, const json& c) {
            components[path + "|" + c.value("type", std::string())] = c;
        });
        for (const auto& [key, component] : components) {
            const std::string type = component["type"];
            if (std::find(organs.begin(), organs.end(), type) == organs.end()) continue;
            const std::string path = key.substr(0, key.find('|'));
            SCOPED_TRACE(scene.name + ": " + path + " " + type);
            const bool book = !scene.name.starts_with("Dino");
            if (book && scene.name.ends_with("English")) languages[type].insert("English");
            if (book && scene.name.ends_with("Hindi")) languages[type].insert("Hindi");
            for (const auto& field : registry.Find(type)->fields) {
                ASSERT_TRUE(component.contains(field.name)) << field.name << " is not bound";
                if (KindName(field) != "ref<AudioSource>") continue;
                const json& narration =
                    components[std::string(component[field.name]) + "|AudioSource"];
                EXPECT_EQ(narration.value("group", std::string()), "narration") << field.name;
            }
            if (type == "Eye") continue;
            // The page is the object whose image target names this controller.
            bool started = false;
            bool stopped = false;
            for (const auto& [targetKey, target] : components) {
                if (!targetKey.ends_with("|ImageTarget")) continue;
                for (const auto& b : target.value("onFound", json::array()))
                    started |= b["object"] == path && b["component"] == type && b["op"] == "Start";
                for (const auto& b : target.value("onLost", json::array()))
                    stopped |= b["object"] == path && b["component"] == type && b["op"] == "Stop";
            }
            EXPECT_TRUE(started) << "no page found starts it";
            EXPECT_TRUE(stopped) << "no page lost stops it";
        }
    }
    for (const auto& organ : organs)
        EXPECT_EQ(languages[organ].size(), 2u) << organ << " is not on a page in both languages";
}

// Every page's model has a node for each piece its scene hangs under it, which the controller
// shows and hides; Dino's pages show Dino's own skeleton and skull, and a heart like any other.
TEST(BundledBooks, EveryPageShowsAModelWithItsPieces) {
    constexpr std::pair<std::string_view, std::string_view> kDinoModels[] = {
        {"DinoSkeletonPage/Skeleton", "models/DinoSkeleton.gltf"},
        {"DinoSkullPage/Skull", "models/DinoSkull.gltf"},
        {"DinoHeartPage/Heart", "models/Heart.gltf"},
    };
    int models = 0;
    std::set<std::string> dino;
    for (const auto& scene : SceneFiles()) {
        std::function<void(const json&, const std::string&)> visit =
            [&](const json& objects, const std::string& parent) {
                for (const auto& object : objects) {
                    const std::string path =
                        (parent.empty() ? "" : parent + "/") + object.value("name", std::string());
                    for (const auto& component : object.value("components", json::array())) {
                        if (component.value("type", std::string()) != "Model") continue;
                        SCOPED_TRACE(scene.name + ": " + path);
                        ++models;
                        const std::string file = component["model"];
                        std::ifstream in(kBundle / file);
                        ASSERT_TRUE(in) << file;
                        std::set<std::string> nodes;
                        const json gltf = json::parse(in);
                        for (const auto& node : gltf["nodes"])
                            nodes.insert(node.value("name", std::string()));
                        const json children = object.value("children", json::array());
                        EXPECT_FALSE(children.empty());
                        for (const auto& piece : children)
                            EXPECT_EQ(nodes.count(piece["name"].get<std::string>()), 1u)
                                << piece["name"] << " in " << file;
                        for (const auto& [page, model] : kDinoModels)
                            if (scene.name.starts_with("Dino") && path == page) {
                                EXPECT_EQ(file, model);
                                dino.insert(scene.name + " " + path);
                            }
                    }
                    visit(object.value("children", json::array()), path);
                }
            };
        visit(scene.data["objects"], "");
    }
    EXPECT_GT(models, 0);
    EXPECT_EQ(dino.size(), 2 * std::size(kDinoModels)) << "in English and in Hindi";
}

}  // namespace
}  // namespace arbook
