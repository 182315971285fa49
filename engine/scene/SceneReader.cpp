/*
 * Turns one scene file into an object tree through a short-lived Reading: its first pass builds
 * objects and components, its second checks each field's JSON and hands it to the field's own
 * reader as a JsonSource. The Check functions judge a value against its field's kind and the
 * finished tree; JsonSource then converts without looking again, so checking has to come first.
 * Problems are gathered instead of ending the read at the first, and a single one means that no
 * tree is returned. The parsed document has to outlive the Reading and its sources, which hold
 * pointers and references into it.
 */
#include "engine/scene/SceneReader.h"

#include <cmath>
#include <limits>
#include <set>

#include "core/ComponentRegistry.h"
#include "core/Orientation.h"
#include "core/SceneGraph.h"
#include "core/Text.h"
#include "engine/base/JsonFile.h"
#include "engine/scene/DataFile.h"

namespace arbook {
namespace {

using nlohmann::json;

// Authored scenes nest a few levels; a deeper one is broken, not a reason to exhaust the stack
// (reading, installing and destroying a tree all walk it by recursion).
constexpr int kMaxObjectDepth = 32;

// The first component whose type has exactly this name, or null. MakeComponents uses it to keep an
// object to one component of a type, which is what makes a type name enough to pick one out
// elsewhere.
Component* FindComponentOfType(const Object& object, std::string_view type) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        if (object.ComponentAt(i).Type().name == type) return &object.ComponentAt(i);
    return nullptr;
}

// What the reader knows while it checks values: where paths start, which files exist and how far
// they are checked.
struct Context {
    // The tree as the first pass left it, held by reference like the registry and the bundle path,
    // so a Context must not outlive any of them.
    const Object& root;
    const ComponentRegistry& registry;
    const std::filesystem::path& bundle;
    AssetCheck check;
    const SceneList* scenes;  // what scene fields may name; none: any name
};

std::string Expected(const char* what, const json& value) {
    return std::string("expected ") + what + ", got " + Describe(value);
}

// Numbers of scene data end up in floats: one beyond their range would turn infinite.
Result<void> CheckNumber(const json& value, const char* what) {
    // The kind is tested first because get would throw on a text or a list. A float ends near
    // 3.4e38, so 1e39 and -1e39 are refused, while 1e-60 passes and rounds to 0.
    if (!value.is_number()) return Failure(Expected(what, value));
    if (std::fabs(value.get<double>()) > std::numeric_limits<float>::max())
        return Failure("the number " + value.dump() + " is out of range");
    return {};
}

Result<void> CheckNumbers(const json& value, std::size_t count, const char* what) {
    if (!value.is_array() || value.size() != count) return Failure(Expected(what, value));
    for (const auto& item : value) {
        // An item that is no number is reported with the whole list and the expected shape; one
        // that is out of range is reported by its own value, through CheckNumber.
        if (!item.is_number()) return Failure(Expected(what, value));
        if (auto number = CheckNumber(item, what); !number) return number;
    }
    return {};
}

// Null passes only where the caller allows it, and then nothing is looked up. A caller that goes
// on to read the path as text has to deal with null first, as the ComponentRef case does.
Result<void> CheckPath(const json& value, const Context& context, bool nullable) {
    if (value.is_null() && nullable) return {};
    if (!value.is_string()) return Failure(Expected("an object path", value));
    if (context.root.Find(value.get<std::string>()) == nullptr)
        return Failure("no object at " + Quoted(value.get<std::string>()));
    return {};
}

Result<void> CheckValue(const FieldInfo& field, const json& value, const Context& context) {
    switch (field.kind) {
        case FieldKind::Number:
            return CheckNumber(value, "a number");
        case FieldKind::Integer: {
            if (!value.is_number()) return Failure(Expected("an integer", value));
            // What counts is the value, not how it is written: 3.0 passes and 3.5 does not. A
            // double holds the limits of a 32-bit int exactly, so 2147483647 passes and 2147483648
            // is refused.
            const double number = value.get<double>();
            if (number != std::floor(number) || number < std::numeric_limits<int>::min() ||
                number > std::numeric_limits<int>::max())
                return Failure(Expected("an integer", value));
            return {};
        }
        case FieldKind::Bool:
            if (!value.is_boolean()) return Failure(Expected("true or false", value));
            return {};
        case FieldKind::String:
            if (!value.is_string()) return Failure(Expected("text", value));
            return {};
        case FieldKind::Scene:
            if (!value.is_string()) return Failure(Expected("a scene's name", value));
            if (context.scenes != nullptr && context.scenes->IndexOf(value.get<std::string>()) < 0)
                return Failure("no scene named " + Quoted(value.get<std::string>()) +
                               " in the scene list");
            return {};
        case FieldKind::Colour: {
            if (auto numbers = CheckNumbers(value, 4, "a colour [r, g, b, a]"); !numbers)
                return numbers;
            // CheckNumbers has already shown that there are four numbers, so get cannot throw
            // here. [1, 0.5, 0, 1] passes; [1, 0.5, 0, 1.5] is refused for its last channel.
            for (const auto& channel : value)
                if (channel.get<double>() < 0 || channel.get<double>() > 1)
                    return Failure("colour channels go from 0 to 1, got " + value.dump());
            return {};
        }
        case FieldKind::Vector:
            return CheckNumbers(value, 3, "a vector [x, y, z]");
        case FieldKind::Asset:
        case FieldKind::DataAsset: {
            if (!value.is_string()) return Failure(Expected("an asset path", value));
            // Both kinds get the same check of the file here. Problems that a data asset's type
            // finds in its content come later, through JsonSource::DataProblems.
            return CheckBundleAsset(context.bundle, value.get<std::string>(), context.check);
        }
        case FieldKind::ObjectRef:
            // A single optional reference may be null, meaning none. An item of a list may not,
            // even when the field is optional.
            return CheckPath(value, context, !field.required && !field.list);
        case FieldKind::ComponentRef: {
            const bool nullable = !field.required && !field.list;
            // A value other than null that gets past this names an existing object, so the target
            // below can be dereferenced. An allowed null must leave before the value is read as
            // text, which would throw.
            if (auto path = CheckPath(value, context, nullable); !path) return path;
            if (value.is_null()) return {};
            const Object* target = context.root.Find(value.get<std::string>());
            if (FindComponentOfType(*target, field.componentType) == nullptr)
                return Failure(Quoted(value.get<std::string>()) + " has no " + field.componentType +
                               " component");
            return {};
        }
        case FieldKind::OpBinding: {
            // Exactly three keys, with these three present, leaves no room for an extra one. The
            // texts are tested here too, so the get calls below cannot throw.
            if (!value.is_object() || value.size() != 3 || !value.contains("object") ||
                !value.contains("component") || !value.contains("op") ||
                !value["object"].is_string() || !value["component"].is_string() ||
                !value["op"].is_string())
                return Failure(Expected("a binding {\"object\", \"component\", \"op\"}", value));
            if (auto object = CheckPath(value["object"], context, false); !object) return object;
            const std::string path = value["object"].get<std::string>();
            const std::string type = value["component"].get<std::string>();
            // Asking the registry first tells a type that does not exist from one that this object
            // merely lacks.
            if (context.registry.Find(type) == nullptr)
                return Failure("unknown component type " + Quoted(type));
            const Component* target = FindComponentOfType(*context.root.Find(path), type);
            if (target == nullptr) return Failure(Quoted(path) + " has no " + type + " component");
            if (target->Type().Op(value["op"].get<std::string>()) == nullptr)
                return Failure("no operation " + Quoted(value["op"].get<std::string>()) + " on " +
                               type);
            return {};
        }
    }
    return {};
}

// A list applies the field's kind to its items and stops at the first that fails, so a field gives
// at most one error here. For ["a", 5] in a list of texts the message begins with "item 1",
// counted from 0. An empty list passes.
Result<void> CheckField(const FieldInfo& field, const json& value, const Context& context) {
    if (!field.list) return CheckValue(field, value, context);
    if (!value.is_array()) return Failure(Expected("a list", value));
    for (std::size_t i = 0; i < value.size(); ++i)
        if (const auto item = CheckValue(field, value[i], context); !item)
            return Failure("item " + std::to_string(i) + ": " + item.Error());
    return {};
}

// A checked value, read into a field.
class JsonSource final : public FieldSource {
  public:
    // An array gets one child source per element, whether the field is a list or a single vector
    // or colour. For the latter two the children go unused, because Float reads the parts straight
    // from value_.
    JsonSource(const json& value, const Context& context) : value_(value), context_(context) {
        if (value.is_array())
            for (const auto& item : value) items_.emplace_back(item, context);
    }

    // These readers convert without testing the kind: CheckField has accepted the value by then,
    // and get would throw on a value of another kind.
    double AsNumber() const override { return value_.get<double>(); }
    bool AsBool() const override { return value_.get<bool>(); }
    Text AsText() const override { return FromUtf8(value_.get<std::string>()); }
    std::string AsUtf8() const override { return value_.get<std::string>(); }
    Color AsColor() const override { return {Float(0), Float(1), Float(2), Float(3)}; }
    Vec3 AsVector() const override { return {Float(0), Float(1), Float(2)}; }
    AssetPath AsAsset() const override { return {value_.get<std::string>()}; }
    // Null is a valid value of an optional reference and comes out as a null pointer; AsComponent
    // relies on that.
    Object* AsObject() const override {
        return value_.is_null() ? nullptr : context_.root.Find(value_.get<std::string>());
    }
    Component* AsComponent() const override {
        // The object's component of the field's type; the checker made sure there is one.
        Object* target = AsObject();
        return target == nullptr ? nullptr : FindComponentOfType(*target, componentType_);
    }
    // Object, component and operation were all found in this same tree by the OpBinding check, so
    // the pointers are used without a test.
    Binding AsBinding() const override {
        Object* target = context_.root.Find(value_["object"].get<std::string>());
        Component* component = FindComponentOfType(*target, value_["component"].get<std::string>());
        return {Ref<Component>(component), component->Type().Op(value_["op"].get<std::string>())};
    }
    // Opens the file on request and keeps it, because the caller gets a reference and DataProblems
    // needs the outcome afterwards. Another call replaces the DataFile, and the reference handed
    // out before is then dead.
    DataReader& AsData() const override {
        data_ =
            std::make_unique<DataFile>(context_.bundle, value_.get<std::string>(), context_.check);
        return *data_;
    }
    // What the data asset's type found wrong in its file.
    std::vector<std::string> DataProblems() const {
        // Has something to report only after the field has been read, since AsData is what opens
        // the file. Items are asked in turn, so a list of data assets reports the problems of its
        // files in list order.
        std::vector<std::string> problems;
        if (data_) problems = data_->Outcome().Errors();
        for (const auto& item : items_) {
            auto more = item.DataProblems();
            problems.insert(problems.end(), more.begin(), more.end());
        }
        return problems;
    }
    std::size_t Size() const override { return items_.size(); }
    const FieldSource& Item(std::size_t index) const override { return items_[index]; }

    // Passed down to the items because, in a list of component references, AsComponent is called
    // on an item and searches by that item's own type. Only a view is stored, so the text behind
    // it must outlive the source.
    void SetComponentType(std::string_view type) {
        componentType_ = type;
        for (auto& item : items_) item.SetComponentType(type);
    }

  private:
    float Float(std::size_t index) const { return value_[index].get<float>(); }

    const json& value_;
    const Context& context_;
    std::vector<JsonSource> items_;
    std::string_view componentType_;
    mutable std::unique_ptr<DataFile> data_;
};

// One scene file being read: the first pass makes objects and components, the second fills fields
// once every path can be resolved.
class Reading {
  public:
    // The references are kept as given: the file name, the bundle path and the error list belong
    // to the caller and must outlive this object.
    Reading(const ComponentRegistry& registry, SceneGraph& graph,
            const std::filesystem::path& bundle, AssetCheck check, const SceneList* scenes,
            const std::string& file, std::vector<std::string>& errors)
        : registry_(registry),
          graph_(graph),
          bundle_(bundle),
          check_(check),
          scenes_(scenes),
          file_(file),
          errors_(errors) {}

    std::unique_ptr<Object> Run(const json& document) {
        auto root = graph_.NewObject(u"");
        if (!document.is_object() || !document.contains("objects") ||
            !document["objects"].is_array()) {
            Fail({}, "expected an object with a list \"objects\"");
            return nullptr;
        }
        // An unknown key is recorded but does not end the read, so that the problems of the
        // objects are listed in the same go.
        for (const auto& [key, value] : document.items())
            if (key != "objects") Fail({}, "unknown key " + Quoted(key));
        // The root is passed with an empty path and so adds nothing to the paths in messages: a
        // top-level object's path is its bare name. Top-level objects count as level 1.
        MakeObjects(*root, document["objects"], "", 1);
        // Made only now that the tree is complete, so a field may name an object that comes later
        // in the file than the component holding it.
        const Context context{*root, registry_, bundle_, check_, scenes_};
        for (const auto& pending : components_) FillFields(pending, context);
        // Checks across components need every field in place, and only make sense if they are.
        if (!failed_) {
            // The flag is tested once, before the loop, so a component that fails its check does
            // not keep the others from being checked.
            for (const auto& pending : components_) {
                const Result<void> checked = pending.component->CheckScene();
                for (const auto& problem : checked.Errors())
                    Fail(ObjectWhere(pending.objectPath) + ", component " +
                             pending.component->Type().name,
                         problem);
            }
        }
        // Leaving without the root destroys the partly filled tree with it.
        if (failed_) return nullptr;
        return root;
    }

  private:
    // Links the two passes. The component belongs to the tree and the JSON to the document, and
    // both are held by pointer, so neither may move or go away before FillFields has run.
    struct PendingComponent {
        Component* component;
        const json* data;
        std::string objectPath;
    };

    // Records the problem and lets the caller go on. An empty `where` is dropped together with its
    // separator, for problems of the file as a whole. Errors have to go through here, because
    // failed_ is what makes Run withhold the tree.
    void Fail(const std::string& where, const std::string& reason) {
        errors_.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + reason);
        failed_ = true;
    }

    static std::string ObjectWhere(const std::string& path) { return "object " + Quoted(path); }

    // Builds one list of siblings and goes down into their children. A refused object is skipped
    // with everything below it: its components and children are not examined, and a reference to a
    // path that only it would have supplied is reported as well.
    void MakeObjects(Object& parent, const json& list, const std::string& parentPath, int depth) {
        std::set<std::string> siblingNames;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& data = list[i];
            // Stands in for the path of an item with no usable name: the second item under "menu"
            // is reported as "menu/#1", and the first at the top level as "#0".
            const std::string fallback =
                (parentPath.empty() ? "" : parentPath + "/") + "#" + std::to_string(i);
            if (!data.is_object() || !data.contains("name") || !data["name"].is_string() ||
                data["name"].get<std::string>().empty()) {
                Fail(ObjectWhere(fallback), "expected an object with a non-empty text \"name\"");
                continue;
            }
            const std::string name = data["name"].get<std::string>();
            const std::string path = (parentPath.empty() ? "" : parentPath + "/") + name;
            // Paths join names with "/", so an object named "a/b" could not be told from an object
            // "b" under "a".
            if (name.find('/') != std::string::npos) {
                Fail(ObjectWhere(path), "a name cannot hold \"/\"");
                continue;
            }
            // Unique names among siblings make a path lead to one object. The set is new for each
            // list, so the same name under another parent is fine.
            if (!siblingNames.insert(name).second) {
                Fail(ObjectWhere(path), "another object under the same parent has this name");
                continue;
            }
            Object& object = graph_.AddChild(parent, graph_.NewObject(FromUtf8(name)));
            // nlohmann::json hands out keys in sorted order, not in file order. "children"
            // therefore comes before "components", and the components of descendants enter
            // components_ ahead of the object's own.
            for (const auto& [key, value] : data.items()) {
                if (key == "name") continue;
                if (key == "active") {
                    if (value.is_boolean())
                        object.SetActive(value.get<bool>());
                    else
                        Fail(ObjectWhere(path), "\"active\": " + Expected("true or false", value));
                } else if (key == "rect") {
                    ReadRect(object, value, path);
                } else if (key == "rotation") {
                    if (const auto angles = CheckNumbers(value, 3, "Euler angles [x, y, z]");
                        !angles)
                        Fail(ObjectWhere(path), "\"rotation\": " + angles.Error());
                    else
                        object.SetLocalRotation(FromEuler(
                            {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()}));
                } else if (key == "components") {
                    MakeComponents(object, value, path);
                } else if (key == "children") {
                    // An object at level 32 may still carry an empty list; a non-empty one would
                    // start level 33. The test comes before the recursive call, which keeps the
                    // recursion bounded whatever the file holds.
                    if (!value.is_array())
                        Fail(ObjectWhere(path), "\"children\": " + Expected("a list", value));
                    else if (depth == kMaxObjectDepth && !value.empty())
                        Fail(ObjectWhere(path), "\"children\": objects nest deeper than " +
                                                    std::to_string(kMaxObjectDepth) + " levels");
                    else
                        MakeObjects(object, value, path, depth + 1);
                } else {
                    Fail(ObjectWhere(path), "unknown key " + Quoted(key));
                }
            }
        }
    }

    void ReadRect(Object& object, const json& rect, const std::string& path) {
        if (!rect.is_object()) {
            Fail(ObjectWhere(path), "\"rect\": " + Expected("an object", rect));
            return;
        }
        // Corners the file leaves out keep the defaults of RectLayout. The table ties each key to
        // the member it fills, and a key that matches no row is reported as unknown.
        RectLayout layout;
        const std::pair<const char*, Vec2*> corners[] = {{"anchorMin", &layout.anchorMin},
                                                         {"anchorMax", &layout.anchorMax},
                                                         {"offsetMin", &layout.offsetMin},
                                                         {"offsetMax", &layout.offsetMax}};
        for (const auto& [key, value] : rect.items()) {
            Vec2* corner = nullptr;
            for (const auto& [name, target] : corners)
                if (key == name) corner = target;
            if (corner == nullptr) {
                Fail(ObjectWhere(path), "\"rect\": unknown key " + Quoted(key));
            } else if (const auto point = CheckNumbers(value, 2, "a point [x, y]"); !point) {
                Fail(ObjectWhere(path), "\"rect\" \"" + key + "\": " + point.Error());
            } else {
                *corner = {value[0].get<float>(), value[1].get<float>()};
            }
        }
        // Also reached after a bad corner, which then keeps its default. That does no harm, since
        // the recorded failure discards the tree.
        object.SetLayout(layout);
    }

    void MakeComponents(Object& object, const json& list, const std::string& path) {
        if (!list.is_array()) {
            Fail(ObjectWhere(path), "\"components\": " + Expected("a list", list));
            return;
        }
        for (const auto& data : list) {
            if (!data.is_object() || !data.contains("type") || !data["type"].is_string()) {
                Fail(ObjectWhere(path), "a component needs a text \"type\"");
                continue;
            }
            const std::string type = data["type"].get<std::string>();
            const TypeInfo* info = registry_.Find(type);
            if (info == nullptr) {
                Fail(ObjectWhere(path), "unknown component type " + Quoted(type));
                continue;
            }
            // Tested before adding, so a second component of a type never reaches the object;
            // references and bindings could not tell the two apart.
            if (FindComponentOfType(object, type) != nullptr) {
                Fail(ObjectWhere(path) + ", component " + type,
                     "an object holds one component of each type");
                continue;
            }
            // The fields wait for the second pass. `data` is a reference to the list's element, so
            // its address points into the document and stays good after the loop.
            components_.push_back({&graph_.AddComponent(object, *info), &data, path});
        }
    }

    // Second pass for one component: first what the file gives, then what the type requires. A bad
    // field is recorded and skipped, and the remaining ones are still read.
    void FillFields(const PendingComponent& pending, const Context& context) {
        const TypeInfo& type = pending.component->Type();
        const std::string where = ObjectWhere(pending.objectPath) + ", component " + type.name;
        for (const auto& [key, value] : pending.data->items()) {
            if (key == "type") continue;
            const FieldInfo* field = type.Field(key);
            if (field == nullptr) {
                Fail(where, "unknown field " + Quoted(key));
                continue;
            }
            // Without this skip, a required reference set to null would be reported twice: once
            // for its kind and once as not set.
            if (value.is_null() && field->required) continue;  // reported below as not set
            if (const auto checked = CheckField(*field, value, context); !checked) {
                Fail(where + ", field \"" + key + "\"", checked.Error());
                continue;
            }
            // Only a value that passed its check gets this far. The component type must be set
            // before the read, because AsComponent searches by it, and the data problems can be
            // collected only after it.
            JsonSource source(value, context);
            source.SetComponentType(field->componentType);
            field->read(*pending.component, source);
            for (const auto& problem : source.DataProblems())
                Fail(where + ", field \"" + key + "\"", problem);
        }
        // Goes over the type's fields, not the file's keys, to catch those the file does not
        // mention. A required field with a bad value counts as given, so it keeps just the error
        // from its check.
        for (const auto& field : type.fields) {
            const bool given =
                pending.data->contains(field.name) && !(*pending.data)[field.name].is_null();
            if (field.required && !given)
                Fail(where + ", field \"" + field.name + "\"", "required reference is not set");
        }
    }

    const ComponentRegistry& registry_;
    SceneGraph& graph_;
    const std::filesystem::path& bundle_;
    const AssetCheck check_;
    const SceneList* scenes_;
    const std::string& file_;
    std::vector<std::string>& errors_;
    std::vector<PendingComponent> components_;
    bool failed_ = false;
};

}  // namespace

// The registry, the graph and the scene list are held by reference or pointer and must outlive the
// reader; the bundle path is its own.
SceneReader::SceneReader(const ComponentRegistry& registry, SceneGraph& graph,
                         std::filesystem::path bundle, AssetCheck check, const SceneList* scenes)
    : registry_(registry),
      graph_(graph),
      bundle_(std::move(bundle)),
      check_(check),
      scenes_(scenes) {}

Result<std::unique_ptr<Object>> SceneReader::Read(const std::string& file) const {
    const auto document = ReadBundleJson(bundle_, file, kLargestFile);
    if (!document) return Failure(document.Errors());
    std::vector<std::string> errors;
    // The Reading lasts only for this statement. The errors are written to the vector outside it,
    // and `document` stays alive as a local, so the pointers into it hold for the whole run.
    auto root = Reading(registry_, graph_, bundle_, check_, scenes_, file, errors).Run(*document);
    if (!root) return Failure(std::move(errors));
    return root;
}

}  // namespace arbook
