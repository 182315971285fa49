// The bundled books as a child and a parent meet them: every button big enough for a small
// finger and every text big enough to read, on every screen; every component type of the app used
// by some scene; and every organ on a printed page, whole, in both languages.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "composition/AppTypes.h"
#include "core/Audio.h"
#include "core/CanvasLayout.h"
#include "core/InputField.h"
#include "core/Model.h"
#include "core/SceneGraph.h"
#include "core/Text.h"
#include "core/Tracking.h"
#include "core/Widgets.h"
#include "engine/scene/SceneList.h"
#include "engine/scene/SceneReader.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

using nlohmann::json;

const std::filesystem::path kBundle = ARBOOK_CONTENT_DIR;

// The no-break space, and the dot between the languages of a line in both.
constexpr char16_t kNoBreak = u'\u00A0';
constexpr char16_t kBetween = u'\u00B7';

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

bool IsWithin(const Object& object, const Object& ancestor) {
    for (const Object* up = &object; up != nullptr; up = up->Parent())
        if (up == &ancestor) return true;
    return false;
}

// What the window draws of an object: a widget.
bool Drawn(const Object& object) {
    return object.GetComponent<Image>() != nullptr || object.GetComponent<Label>() != nullptr ||
           object.GetComponent<Button>() != nullptr || object.GetComponent<InputField>() != nullptr;
}

// An opaque image over the whole screen.
bool Sheet(const Object& object) {
    const auto* image = object.GetComponent<Image>();
    return image != nullptr && image->GetColor().a == 1.f && CanvasRectOf(object) == CanvasRect{};
}

// An overlay that a button opens (a `Panel`) or a quit button asks with (a confirmation panel)
// is a dialog: an opaque sheet over the whole screen, drawn over all the rest, so that nothing of
// the screen under it can be read, or pressed beside the dialog.
TEST(BundledBooks, EveryOverlayIsAnOpaqueSheetOverTheWholeScreen) {
    ComponentRegistry registry;
    RegisterAppTypes(registry);
    const auto list = SceneList::Read(kBundle);
    ASSERT_TRUE(list);
    std::set<std::string> confirmations;  // "file|path"
    for (const auto& scene : SceneFiles())
        ForEachComponent(scene.data["objects"], "", [&](const std::string&, const json& c) {
            for (const char* field : {"confirmationPanel", "confirmationPanelH"})
                if (c.contains(field))
                    confirmations.insert(scene.name + "|" + c[field].get<std::string>());
        });
    SceneGraph graph;
    const SceneReader reader(registry, graph, kBundle, AssetCheck::Exists(), &*list);
    int overlays = 0;
    for (int i = 0; i < list->Count(); ++i) {
        const auto scene = reader.Read(list->At(i).file);
        ASSERT_TRUE(scene) << scene.Errors().front();
        (*scene)->ForEachDescendant([&](const Object& object) {
            // What opens over a screen: a panel hidden at the start among the screen's own
            // widgets, or a confirmation. A panel deeper in (a form's thank-you in the form's
            // place) or shown from the start (a form that makes way for its notice) is part of
            // what holds it.
            const std::string path = object.AddressPath();
            const bool topLevel = std::count(path.begin(), path.end(), '/') == 1;
            const bool overlay =
                (object.GetComponent<Panel>() != nullptr && topLevel && !object.ActiveSelf()) ||
                confirmations.count(list->At(i).name + "|" + object.AddressPath()) != 0;
            if (!overlay) return;
            ++overlays;
            SCOPED_TRACE(list->At(i).file + ": " + object.AddressPath());
            EXPECT_FALSE(object.ActiveSelf()) << "hidden until it is opened";
            EXPECT_EQ(CanvasRectOf(object), CanvasRect{}) << "over the whole screen";
            const auto* sheet = object.GetComponent<Image>();
            ASSERT_NE(sheet, nullptr);
            EXPECT_EQ(sheet->GetColor().a, 1.f) << "opaque";
            for (std::size_t k = 0; k < object.ChildCount(); ++k) {
                if (const auto* image = object.Child(k).GetComponent<Image>()) {
                    EXPECT_EQ(image->GetColor().a, 1.f) << object.Child(k).AddressPath();
                }
            }
            // Drawn after it, and so over it, only what is hidden until it is opened or a sheet
            // of its own over the whole screen (an AR scene's help).
            bool after = false;
            (*scene)->ForEachDescendant([&](const Object& later) {
                if (&later == &object) after = true;
                if (!after || IsWithin(later, object) || !Drawn(later)) return;
                for (const Object* up = &later; up != nullptr; up = up->Parent())
                    if (!up->ActiveSelf() || Sheet(*up)) return;
                ADD_FAILURE() << later.AddressPath() << " is drawn over the open overlay";
            });
        });
    }
    // Home's four, each AR scene's quit confirmation (six) and feedback form (four: the book Dino
    // asks for none there).
    EXPECT_GE(overlays, 14);
}

// The contrast of a colour with white, as the web's accessibility guidelines count it: 4.5 is
// what ordinary text needs.
double ContrastOnWhite(const json& colour) {
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(colour[0]) + 0.7152 * linear(colour[1]) + 0.0722 * linear(colour[2]);
    return 1.05 / (luminance + 0.05);
}

// The registration forms' status lines stand on the white card: red and green as dark as ordinary
// text needs, where pure green reads poorly on white.
TEST(BundledBooks, TheRegistrationFormsStatusLinesReadOnTheirCard) {
    EXPECT_LT(ContrastOnWhite({0, 1, 0, 1}), 1.5) << "pure green, the form's own default";
    int forms = 0;
    for (const auto& scene : SceneFiles())
        ForEachComponent(scene.data["objects"], "", [&](const std::string& path, const json& c) {
            if (c.value("type", std::string()) != "UserInfo") return;
            ++forms;
            SCOPED_TRACE(scene.name + ": " + path);
            for (const char* field : {"validColor", "invalidColor"}) {
                ASSERT_TRUE(c.contains(field)) << field;
                EXPECT_GE(ContrastOnWhite(c[field]), 4.5) << field;
            }
            EXPECT_GT(c["validColor"][1].get<double>(), c["validColor"][0].get<double>())
                << "green";
            EXPECT_GT(c["invalidColor"][0].get<double>(), c["invalidColor"][1].get<double>())
                << "red";
        });
    EXPECT_EQ(forms, 4) << "the gate's and each book's real login";
}

// The screens that try the sign-in out are for the app's makers: no book's menu leads to them,
// only the developers' panel under "For grown-ups" at home, which leads to each book's.
TEST(BundledBooks, TheDevelopersScreensAreReachedOnlyFromTheGrownUpsPanel) {
    const std::set<std::string> tests = {"LoadGoogleLoginTest", "AnaLoadGoogleLoginTest",
                                         "LoadDinoGoogleLoginTest"};
    std::set<std::string> reached;
    std::string opener;
    for (const auto& scene : SceneFiles())
        ForEachComponent(scene.data["objects"], "", [&](const std::string& path, const json& c) {
            for (const auto& binding : c.value("onClick", json::array())) {
                const std::string op = binding.value("op", std::string());
                if (tests.count(op) == 0) {
                    if (binding.value("object", std::string()) == "Canvas/DeveloperPanel" &&
                        op == "Show")
                        opener = scene.name + ": " + path;
                    continue;
                }
                EXPECT_EQ(scene.name, "HomePage") << path << " leads to " << op;
                EXPECT_TRUE(path.starts_with("Canvas/DeveloperPanel/")) << path;
                reached.insert(op);
            }
        });
    EXPECT_EQ(reached, tests);
    EXPECT_EQ(opener, "HomePage: Canvas/GrownUpsPanel/DeveloperButton");
}

// A button's label never leaves a word alone on its last line, and a label in both languages
// breaks, if it must, only between them: the words of each line are held by no-break spaces.
TEST(BundledBooks, NoButtonLabelBreaksAWordPair) {
    ComponentRegistry registry;
    RegisterAppTypes(registry);
    const auto list = SceneList::Read(kBundle);
    ASSERT_TRUE(list);
    SceneGraph graph;
    const SceneReader reader(registry, graph, kBundle, AssetCheck::Exists(), &*list);
    int labels = 0;
    for (int i = 0; i < list->Count(); ++i) {
        const auto scene = reader.Read(list->At(i).file);
        ASSERT_TRUE(scene) << scene.Errors().front();
        (*scene)->ForEachDescendant([&](const Object& object) {
            const auto* label = object.GetComponent<Label>();
            if (label == nullptr || object.Parent() == nullptr ||
                object.Parent()->GetComponent<Button>() == nullptr)
                return;
            ++labels;
            const Text& text = label->GetText();
            const std::string where =
                list->At(i).file + ": " + object.AddressPath() + ": \"" + ToUtf8(text) + "\"";
            std::size_t begin = 0;
            while (begin <= text.size()) {
                const std::size_t end = std::min(text.find(u'\n', begin), text.size());
                const std::u16string_view line(text.data() + begin, end - begin);
                begin = end + 1;
                const std::size_t last = line.find_last_of(u" \u00A0");
                if (last == std::u16string_view::npos) continue;  // one word
                const std::size_t dot = line.find(kBetween);
                const bool afterDot = dot != std::u16string_view::npos && last == dot + 1;
                EXPECT_TRUE(line[last] == kNoBreak || afterDot)
                    << where << " may leave a word alone on a line";
                if (dot == std::u16string_view::npos) continue;
                EXPECT_EQ(line.find(u' '), dot + 1) << where << " may break inside a language";
                EXPECT_EQ(line.rfind(u' '), dot + 1) << where << " may break inside a language";
            }
        });
    }
    EXPECT_GT(labels, 200);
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

// Every narration of the eye is heard: the page found speaks the whole eye's, and covering a
// printed button of the page speaks one part's, each part's under a button of its own, the part
// the button is named after.
TEST(BundledBooks, EveryEyeNarrationIsPlayedByAButtonOrThePage) {
    int scenes = 0;
    for (const auto& scene : SceneFiles()) {
        std::vector<std::string> buttons, narrations;
        ForEachComponent(scene.data["objects"], "", [&](const std::string& path, const json& c) {
            if (path.starts_with("EyePage/Buttons/") && c["type"] == "VirtualButton")
                buttons.push_back(path);
            if (c["type"] != "Eye") return;
            for (const auto& [field, value] : c.items())
                if (field != "type") narrations.push_back(value);
        });
        if (narrations.empty()) continue;
        SCOPED_TRACE(scene.name);
        ++scenes;
        test::TestApp app(ARBOOK_CONTENT_DIR);
        app.Frames(1);
        app.engine->Scenes().LoadScene(FromUtf8(scene.name));
        app.Frames(2);
        ASSERT_EQ(app.ActiveScene(), scene.name);
        const auto playing = [&] {
            std::set<std::string> heard;
            for (const std::string& narration : narrations)
                if (app.Find(narration)->GetComponent<AudioSource>()->IsPlaying())
                    heard.insert(narration);
            return heard;
        };
        app.Find("EyePage")->GetComponent<ImageTarget>()->Report(TargetStatus::Tracked);
        app.Frames(1);
        std::set<std::string> heard = playing();
        EXPECT_EQ(heard.size(), 1u) << "the page found speaks one narration";
        for (const std::string& path : buttons) {
            SCOPED_TRACE(path);
            VirtualButton* button = app.Find(path)->GetComponent<VirtualButton>();
            button->Press();
            app.Frames(1);
            const std::set<std::string> now = playing();
            ASSERT_EQ(now.size(), 1u) << "a press speaks one narration";
            EXPECT_TRUE(heard.insert(*now.begin()).second) << *now.begin() << " twice";
            // PupilButton speaks PupilAudio: the part the button's label names.
            const std::string part = path.substr(path.rfind('/') + 1);
            EXPECT_TRUE(now.begin()->ends_with(
                "/" + part.substr(0, part.size() - std::string_view("Button").size()) + "Audio"))
                << *now.begin();
            button->Release();
            app.Frames(1);
        }
        EXPECT_EQ(heard, std::set<std::string>(narrations.begin(), narrations.end()));
    }
    EXPECT_EQ(scenes, 2) << "the eye's page, in English and in Hindi";
}

// The pieces of a model object as its scene hangs them: each piece, and the pieces that a piece
// holds (the kidney pair each kidney), with the path of each.
void Pieces(const json& holder, const std::string& path, std::map<std::string, json>& pieces) {
    for (const auto& piece : holder.value("children", json::array())) {
        const std::string at = path + "/" + piece.value("name", std::string());
        pieces[at] = piece;
        Pieces(piece, at, pieces);
    }
}

// Every page's model and its controller agree with the model's file: each piece the scene hangs
// under the model is a node of the file, or holds pieces that are; each node of the file is a
// piece, so nothing is drawn that no button hides; and the controller's piece fields are exactly
// the pieces. Dino's pages show Dino's own skeleton and skull, and a heart like any other.
TEST(BundledBooks, EveryPageShowsAModelWhosePiecesAreItsControllersFields) {
    constexpr std::pair<std::string_view, std::string_view> kDinoModels[] = {
        {"DinoSkeletonPage/Skeleton", "models/DinoSkeleton.gltf"},
        {"DinoSkullPage/Skull", "models/DinoSkull.gltf"},
        {"DinoHeartPage/Heart", "models/Heart.gltf"},
    };
    ComponentRegistry registry;
    RegisterAppTypes(registry);
    int models = 0;
    std::set<std::string> dino;
    for (const auto& scene : SceneFiles()) {
        std::map<std::string, json> controllers;  // the model's path -> its controller
        ForEachComponent(scene.data["objects"], "", [&](const std::string&, const json& c) {
            const TypeInfo* type = registry.Find(c.value("type", std::string()));
            if (type == nullptr) return;
            for (const auto& field : type->fields)
                if (KindName(field) == "ref<Object>" && c.contains(field.name)) {
                    const std::string piece = c[field.name];
                    // A piece's path is PAGE/ORGAN/PIECE..., the model ORGAN.
                    const std::size_t page = piece.find('/');
                    controllers[piece.substr(0, piece.find('/', page + 1))] = c;
                }
        });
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
                            if (node.contains("mesh"))
                                nodes.insert(node.value("name", std::string()));
                        std::map<std::string, json> pieces;
                        Pieces(object, path, pieces);
                        EXPECT_FALSE(pieces.empty());
                        std::set<std::string> drawn;
                        for (const auto& [at, piece] : pieces) {
                            const std::string name = piece["name"];
                            if (piece.value("children", json::array()).empty()) {
                                EXPECT_EQ(nodes.count(name), 1u) << at << " is not in " << file;
                                drawn.insert(name);
                            } else {
                                EXPECT_EQ(nodes.count(name), 0u) << at << " holds pieces";
                            }
                        }
                        EXPECT_EQ(drawn, nodes) << "a node of " << file << " is no piece";
                        if (controllers.contains(path)) {
                            const json& controller = controllers[path];
                            std::set<std::string> fields, hung;
                            for (const auto& field :
                                 registry.Find(controller.value("type", std::string()))->fields)
                                if (KindName(field) == "ref<Object>")
                                    fields.insert(controller[field.name].get<std::string>());
                            for (const auto& [at, piece] : pieces) hung.insert(at);
                            EXPECT_EQ(fields, hung) << controller["type"];
                        } else {
                            EXPECT_TRUE(path.starts_with("EyePage/")) << "no controller";
                        }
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

// The drawn pieces of a model object that are shown now: those with no pieces of their own.
void ShownPieces(const Object& holder, std::set<std::string>& shown) {
    for (std::size_t i = 0; i < holder.ChildCount(); ++i) {
        const Object& piece = holder.Child(i);
        if (piece.ChildCount() == 0 && piece.ActiveInHierarchy())
            shown.insert(ToUtf8(piece.Name()));
        ShownPieces(piece, shown);
    }
}

// Covering a printed button shows the part its narration speaks of, where the narration tells
// the parts apart: the right kidney "sits a little lower", the left lung is "a little smaller".
// (The two kidney buttons once showed both kidneys.)
TEST(BundledBooks, EachButtonShowsWhatItsNarrationNames) {
    struct Case {
        std::string_view page, button;
        std::set<std::string> shown;
    };
    const Case kCases[] = {
        {"KidneyPage", "RightkidneyButton", {"RightKidney"}},
        {"KidneyPage", "LeftkidneyButton", {"LeftKidney"}},
        {"KidneyPage", "UreterButton", {"Ureter"}},
        {"LungsPage", "LeftLungBUtton", {"LeftLung"}},
        {"LungsPage", "RightLungButton", {"RightLung"}},
        {"SkullPage", "MandibleButton", {"Mandible"}},
    };
    for (const std::string_view scene :
         {"ARSceneEnglish", "ARSceneHindi", "AnaARSceneEnglish", "AnaARSceneHindi"}) {
        SCOPED_TRACE(scene);
        test::TestApp app(ARBOOK_CONTENT_DIR);
        app.Frames(1);
        app.engine->Scenes().LoadScene(FromUtf8(scene));
        app.Frames(2);
        ASSERT_EQ(app.ActiveScene(), scene);
        for (const Case& c : kCases) {
            const std::string page(c.page);
            Object* target = app.Find(page);
            if (target == nullptr) continue;  // a page of the other book
            SCOPED_TRACE(page + " " + std::string(c.button));
            target->GetComponent<ImageTarget>()->Report(TargetStatus::Tracked);
            app.Frames(1);
            const Object* model = nullptr;
            for (std::size_t i = 0; i < target->ChildCount(); ++i)
                if (target->Child(i).GetComponent<Model>() != nullptr) model = &target->Child(i);
            ASSERT_NE(model, nullptr);
            VirtualButton* button =
                app.Find(page + "/Buttons/" + std::string(c.button))->GetComponent<VirtualButton>();
            button->Press();
            app.Frames(1);
            std::set<std::string> shown;
            ShownPieces(*model, shown);
            EXPECT_EQ(shown, c.shown);
            button->Release();
            target->GetComponent<ImageTarget>()->Report(TargetStatus::NoPose);
            app.Frames(1);
        }
    }
}

}  // namespace
}  // namespace arbook
