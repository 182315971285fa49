#pragma once
// Component types describe their fields and operations once, in a registration function of their
// own, chained on a TypeBuilder:
//
//   void ConsentManager::Register(TypeBuilder<ConsentManager>& type) {
//       type.Field("consentPanel", &ConsentManager::consentPanel)
//           .Op("OnExploreButtonClicked", &ConsentManager::OnExploreButtonClicked);
//   }
//
// The scene loader fills fields by name, scene data and delayed calls reach operations by name,
// and a copied template copies its fields with references remapped. Duplicate names are refused.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Data.h"
#include "core/Ref.h"
#include "core/Text.h"
#include "core/Values.h"

namespace arbook {

class Object;
class Component;

struct OpInfo {
    std::string name;
    std::function<void(Component&)> call;
};

// A scene-data binding: which operation of which component a button click or tracker event runs.
struct Binding {
    Ref<Component> target;
    const OpInfo* op = nullptr;
};

enum class FieldKind {
    Number,
    Integer,
    Bool,
    String,
    Colour,
    Vector,
    Asset,
    ObjectRef,
    ComponentRef,
    OpBinding,
    DataAsset,
    Scene,
};

// A scene-data value as the loader has checked it against the field's kind.
class FieldSource {
  public:
    virtual ~FieldSource() = default;
    virtual double AsNumber() const = 0;
    virtual bool AsBool() const = 0;
    virtual Text AsText() const = 0;
    // The same text as the scene file holds it, UTF-8: for addresses and IDs that only ever
    // leave the app as UTF-8.
    virtual std::string AsUtf8() const = 0;
    virtual Color AsColor() const = 0;
    virtual Vec3 AsVector() const = 0;
    virtual AssetPath AsAsset() const = 0;
    virtual Object* AsObject() const = 0;
    virtual Component* AsComponent() const = 0;
    virtual Binding AsBinding() const = 0;
    // For a data asset: reads the named file through its type's FromData.
    virtual DataReader& AsData() const = 0;
    virtual std::size_t Size() const = 0;
    virtual const FieldSource& Item(std::size_t index) const = 0;
};

// Where references inside a copied template land in the copy.
class RefRemap {
  public:
    virtual ~RefRemap() = default;
    virtual Object* Map(Object* original) const = 0;
    virtual Component* Map(Component* original) const = 0;
};

// How each field type reads from scene data and copies with a template.
template <class T>
struct FieldTraits;

template <class T>
struct ValueTraits {
    static void Copy(T& to, const T& from, const RefRemap& /*remap*/) { to = from; }
};

template <>
struct FieldTraits<float> : ValueTraits<float> {
    static constexpr FieldKind kind = FieldKind::Number;
    static void Read(float& to, const FieldSource& from) {
        to = static_cast<float>(from.AsNumber());
    }
};
template <>
struct FieldTraits<int> : ValueTraits<int> {
    static constexpr FieldKind kind = FieldKind::Integer;
    static void Read(int& to, const FieldSource& from) { to = static_cast<int>(from.AsNumber()); }
};
template <>
struct FieldTraits<bool> : ValueTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static void Read(bool& to, const FieldSource& from) { to = from.AsBool(); }
};
template <>
struct FieldTraits<Text> : ValueTraits<Text> {
    static constexpr FieldKind kind = FieldKind::String;
    static void Read(Text& to, const FieldSource& from) { to = from.AsText(); }
};
// Text that the app passes on as it is (addresses, client IDs): a string in scene data too.
template <>
struct FieldTraits<std::string> : ValueTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static void Read(std::string& to, const FieldSource& from) { to = from.AsUtf8(); }
};
template <>
struct FieldTraits<SceneName> : ValueTraits<SceneName> {
    static constexpr FieldKind kind = FieldKind::Scene;
    static void Read(SceneName& to, const FieldSource& from) { to.name = from.AsUtf8(); }
};
template <>
struct FieldTraits<Color> : ValueTraits<Color> {
    static constexpr FieldKind kind = FieldKind::Colour;
    static void Read(Color& to, const FieldSource& from) { to = from.AsColor(); }
};
template <>
struct FieldTraits<Vec3> : ValueTraits<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vector;
    static void Read(Vec3& to, const FieldSource& from) { to = from.AsVector(); }
};
template <>
struct FieldTraits<AssetPath> : ValueTraits<AssetPath> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static void Read(AssetPath& to, const FieldSource& from) { to = from.AsAsset(); }
};
// A reference to an object, or to a component of type C on an object.
template <class C>
struct FieldTraits<Ref<C>> {
    static constexpr bool toObject = std::is_same_v<C, Object>;
    static constexpr FieldKind kind = toObject ? FieldKind::ObjectRef : FieldKind::ComponentRef;
    static void Read(Ref<C>& to, const FieldSource& from) {
        if constexpr (toObject)
            to = from.AsObject();
        else
            to = static_cast<C*>(from.AsComponent());
    }
    static void Copy(Ref<C>& to, const Ref<C>& from, const RefRemap& remap) {
        if constexpr (toObject)
            to = remap.Map(from.Get());
        else
            to = static_cast<C*>(remap.Map(static_cast<Component*>(from.Get())));
    }
};
template <>
struct FieldTraits<Binding> {
    static constexpr FieldKind kind = FieldKind::OpBinding;
    static void Read(Binding& to, const FieldSource& from) { to = from.AsBinding(); }
    static void Copy(Binding& to, const Binding& from, const RefRemap& remap) {
        to.target = remap.Map(from.target.Get());
        to.op = from.op;
    }
};
template <class T>
struct FieldTraits<DataRef<T>> : ValueTraits<DataRef<T>> {
    static constexpr FieldKind kind = FieldKind::DataAsset;
    static void Read(DataRef<T>& to, const FieldSource& from) {
        to.path = from.AsAsset().path;
        to.data = T::FromData(from.AsData());
    }
};
template <class E>
struct FieldTraits<std::vector<E>> {
    static constexpr FieldKind kind = FieldTraits<E>::kind;
    static void Read(std::vector<E>& to, const FieldSource& from) {
        to.assign(from.Size(), E{});
        for (std::size_t i = 0; i < to.size(); ++i) FieldTraits<E>::Read(to[i], from.Item(i));
    }
    static void Copy(std::vector<E>& to, const std::vector<E>& from, const RefRemap& remap) {
        to.assign(from.size(), E{});
        for (std::size_t i = 0; i < to.size(); ++i) FieldTraits<E>::Copy(to[i], from[i], remap);
    }
};

template <class T>
struct IsList : std::false_type {};
template <class E>
struct IsList<std::vector<E>> : std::true_type {};

template <class T>
struct ComponentTypeOf {
    static constexpr std::string_view value{};
};
template <class C>
requires(!std::is_same_v<C, Object>) struct ComponentTypeOf<Ref<C>> {
    static constexpr std::string_view value = C::TypeName;
};
template <class T>
struct ComponentTypeOf<DataRef<T>> {
    static constexpr std::string_view value = T::DataTypeName;
};
template <class E>
struct ComponentTypeOf<std::vector<E>> : ComponentTypeOf<E> {};

struct FieldInfo {
    std::string name;
    FieldKind kind;
    bool list = false;
    std::string componentType;  // the referenced component or data type's name
    bool required = false;      // a reference the scene must set
    std::function<void(Component&, const FieldSource&)> read;
    std::function<void(Component&, const Component&, const RefRemap&)> copy;
};

struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    bool perFrame = false;  // the type has a per-frame step of its own
    std::function<std::unique_ptr<Component>()> create;

    const FieldInfo* Field(std::string_view fieldName) const {
        for (const auto& field : fields)
            if (field.name == fieldName) return &field;
        return nullptr;
    }
    const OpInfo* Op(std::string_view opName) const {
        for (const auto& op : ops)
            if (op.name == opName) return &op;
        return nullptr;
    }
};

// "number", "ref<QuizManager>", "list<text>": the kind as `arbook types` and errors spell it.
std::string KindName(const FieldInfo& field);

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A reference field is required unless declared with OptionalField; a value keeps its
    // default when the scene leaves it out.
    template <class F>
    TypeBuilder& Field(std::string name, F T::*member) {
        return AddField<F>(
            std::move(name),
            IsRequired<F>(), [member](auto& self) -> auto& { return self.*member; });
    }

    template <class F>
    TypeBuilder& OptionalField(std::string name, F T::*member) {
        return AddField<F>(
            std::move(name), false, [member](auto& self) -> auto& { return self.*member; });
    }

    // A field that is one element of a list member, for types whose fields come from a table.
    template <class F>
    TypeBuilder& ElementField(std::string name, std::vector<F> T::*member, std::size_t index) {
        return AddField<F>(
            std::move(name), IsRequired<F>(),
            [ member, index ](auto& self) -> auto& { return (self.*member)[index]; });
    }

    TypeBuilder& Op(std::string name, void (T::*op)()) {
        return Op(std::move(name), std::function<void(T&)>([op](T& self) { (self.*op)(); }));
    }

    // An operation that is a row of a table rather than a member function of its own.
    TypeBuilder& Op(std::string name, std::function<void(T&)> op) {
        if (info_.Op(name) != nullptr) Refuse("operation", name);
        info_.ops.push_back({std::move(name),
                             [op = std::move(op)](Component& self) { op(static_cast<T&>(self)); }});
        return *this;
    }

  private:
    template <class F>
    static constexpr bool IsRequired() {
        constexpr FieldKind kind = FieldTraits<F>::kind;
        return (kind == FieldKind::ObjectRef || kind == FieldKind::ComponentRef) &&
               !IsList<F>::value;
    }

    // `access` yields the field of a component, const or not.
    template <class F, class Access>
    TypeBuilder& AddField(std::string name, bool required, Access access) {
        if (info_.Field(name) != nullptr) Refuse("field", name);
        FieldInfo field;
        field.name = std::move(name);
        field.kind = FieldTraits<F>::kind;
        field.list = IsList<F>::value;
        field.componentType = std::string(ComponentTypeOf<F>::value);
        field.required = required;
        field.read = [access](Component& self, const FieldSource& from) {
            FieldTraits<F>::Read(access(static_cast<T&>(self)), from);
        };
        field.copy = [access](Component& to, const Component& from, const RefRemap& remap) {
            FieldTraits<F>::Copy(access(static_cast<T&>(to)), access(static_cast<const T&>(from)),
                                 remap);
        };
        info_.fields.push_back(std::move(field));
        return *this;
    }

    [[noreturn]] void Refuse(const char* what, const std::string& name) const {
        throw std::logic_error("component type " + info_.name + " registers " + what + " \"" +
                               name + "\" twice");
    }

    TypeInfo& info_;
};

}  // namespace arbook
