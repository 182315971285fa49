/*
 * One walk over the scene graph fills the whole report. Entering an object pushes a level holding
 * its rectangle and JSON node, the visit calls add widgets to the level on top, and leaving pops
 * the level and hands its node to the parent below or to the roots. The same visits file pointers
 * to the live components in the report, under the ids written to the JSON. The text is made only
 * once the walk has ended, as it copies the finished roots.
 */
#include "web/bridge/UiReport.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "core/CanvasLayout.h"
#include "core/InputField.h"
#include "core/Model.h"
#include "core/SceneGraph.h"
#include "core/Tracking.h"
#include "core/UiWalk.h"
#include "core/Video.h"
#include "core/Widgets.h"

namespace arbook {

namespace {

using nlohmann::json;

// The id is the component's address, so it holds only while that component exists.
std::uintptr_t IdOf(const void* component) {
    return reinterpret_cast<std::uintptr_t>(component);
}

json ColorOf(Color c) {
    return json::array({c.r, c.g, c.b, c.a});
}

class Reporter final : public UiVisitor {
  public:
    explicit Reporter(UiReport& report) : report_(report) {}

    void EnterObject(const Object& object) override {
        Level level;
        // Copied, not referenced, since the push below can move the levels in memory. A root
        // object has a default rectangle as its parent.
        const CanvasRect parent = levels_.empty() ? CanvasRect{} : levels_.back().rect;
        level.rect = PlaceInParent(object.Layout(), parent);
        // Only direct children of a list are stacked: the test looks at the top level, which is
        // still the parent here.
        if (!levels_.empty() && levels_.back().listed) {
            Level& list = levels_.back();
            level.rect = StackInList(level.rect, list.cursor, list.spacing);
        }
        // Canvas y grows upward and the page's downward, so top is measured from the parent's
        // yMax. With a parent at xMin 0, yMax 600 and a child spanning x 100 to 300, y 500 to 550,
        // this gives [100, 50, 200, 50].
        level.node["r"] = json::array({level.rect.xMin - parent.xMin, parent.yMax - level.rect.yMax,
                                       level.rect.Width(), level.rect.Height()});
        levels_.push_back(std::move(level));
    }

    void LeaveObject(const Object&) override {
        // Taken off before the node is stored, so that the top level is then the parent.
        Level level = std::move(levels_.back());
        levels_.pop_back();
        // The height the children took up: a top edge at 600 and a cursor at 350 give 250.
        if (level.listed) level.node["content"] = level.rect.yMax - level.cursor;
        if (levels_.empty())
            roots_.push_back(std::move(level.node));
        else
            levels_.back().node["c"].push_back(std::move(level.node));
    }

    void VisitLabel(const Object&, const Label& label) override {
        Add({{"t", "label"},
             {"text", ToUtf8(label.GetText())},
             {"color", ColorOf(label.GetColor())},
             {"size", label.FontSize()},
             {"top", label.AlignTop()}});
    }
    void VisitImage(const Object&, const Image& image) override {
        Add({{"t", "image"}, {"pic", image.Picture().path}, {"color", ColorOf(image.GetColor())}});
    }
    void VisitButton(const Object& object, const Button& button) override {
        report_.buttons[IdOf(&button)] = const_cast<Button*>(&button);
        // The object's name names a button of no words (a picture alone) for screen readers.
        Add({{"t", "button"},
             {"id", IdOf(&button)},
             {"on", button.IsInteractable()},
             {"name", ToUtf8(object.Name())}});
    }
    void VisitInputField(const Object&, const InputField& field) override {
        report_.fields[IdOf(&field)] = const_cast<InputField*>(&field);
        const char* kind = field.GetContentType() == ContentType::IntegerNumber ? "number"
                           : field.GetContentType() == ContentType::Name        ? "name"
                                                                                : "text";
        Add({{"t", "field"},
             {"id", IdOf(&field)},
             {"text", ToUtf8(field.GetText())},
             {"kind", kind}});
    }
    void VisitScrollList(const Object&, const ScrollList& list) override {
        Level& level = levels_.back();
        // This must run after the list object is entered and before its children are, because they
        // read these values as they are placed.
        level.listed = true;
        level.spacing = list.Spacing();
        level.cursor = level.rect.yMax;
        Add({{"t", "list"}});
    }
    void VisitVideoPlayer(const Object&, const VideoPlayer& player) override {
        Add({{"t", "video"},
             {"clip", player.Clip().path},
             {"playing", player.IsPlaying()},
             {"loop", player.Loops()}});
    }
    void VisitImageTarget(const Object&, const ImageTarget& target) override {
        report_.pages.push_back(const_cast<ImageTarget*>(&target));
        Add({{"t", "page"},
             {"id", IdOf(&target)},
             {"page", target.Page().path},
             {"found", Found(target.Status())}});
    }
    void VisitVirtualButton(const Object&, const VirtualButton& button) override {
        report_.prints[IdOf(&button)] = const_cast<VirtualButton*>(&button);
        const ButtonArea area = button.Area();
        Add({{"t", "print"},
             {"id", IdOf(&button)},
             {"pressed", button.IsPressed()},
             {"area", json::array({area.x, area.y, area.width, area.height})}});
    }
    void VisitModel(const Object& object, const Model& model) override {
        json pieces = json::array();
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            const Object& piece = object.Child(i);
            // Pieces no longer alive are skipped, so an index in this array may differ from the
            // child index. Each entry is a [name, active] pair.
            if (piece.Alive()) pieces.push_back({ToUtf8(piece.Name()), piece.ActiveInHierarchy()});
        }
        const Quat turn = object.WorldRotation();
        Add({{"t", "model"},
             {"file", model.File().path},
             {"turn", json::array({turn.w, turn.x, turn.y, turn.z})},
             {"pieces", std::move(pieces)}});
    }
    void VisitScreenLanguage(const Object&, const ScreenLanguage& language) override {
        hindi_ = language.Hindi();
    }

    std::string Json(const std::string& scene, const SoundReport& sound) const {
        // Stays null in the JSON when no sound panel is shown.
        json panel = nullptr;
        if (sound.shown)
            panel = {{"music", {sound.music.volume, sound.music.muted}},
                     {"narration", {sound.narration.volume, sound.narration.muted}},
                     {"captions", sound.captions},
                     {"caption", sound.caption}};
        // The replace handler swaps invalid UTF-8 for U+FFFD; the default one would throw and lose
        // the whole report.
        return json{{"hi", hindi_}, {"scene", scene}, {"sound", panel}, {"c", roots_}}.dump(
            -1, ' ', false, json::error_handler_t::replace);
    }

  private:
    struct Level {
        CanvasRect rect;
        json node = json::object();
        bool listed = false;
        float spacing = 0;
        float cursor = 0;
    };
    // The "w" array is created by the first widget, so an object without widgets has no such key.
    void Add(json widget) { levels_.back().node["w"].push_back(std::move(widget)); }

    UiReport& report_;
    std::vector<Level> levels_;
    // Starts as an array so that an empty scene yields [] and not null.
    json roots_ = json::array();
    bool hindi_ = false;
};

}  // namespace

UiReport ReportUi(const SceneGraph& graph, const std::string& scene, const SoundReport& sound) {
    UiReport report;
    Reporter reporter(report);
    WalkUi(graph, reporter);
    report.json = reporter.Json(scene, sound);
    return report;
}

}  // namespace arbook
