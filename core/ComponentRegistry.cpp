/*
 * Finds registered types by name and words field kinds as text. The registry owns each TypeInfo
 * behind a pointer, so addresses handed out stay valid as more types are added, but not beyond the
 * registry's own life.
 */
#include "core/ComponentRegistry.h"

#include <algorithm>

namespace arbook {

// Null means the name is not registered. `Add` relies on that to refuse duplicates, so at most one
// type can match.
const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
    for (const auto& type : types_)
        if (type->name == name) return type.get();
    return nullptr;
}

// Names are unique, so the order does not depend on registration. The comparison is by character
// code, which puts capitals before small letters.
std::vector<const TypeInfo*> ComponentRegistry::SortedTypes() const {
    std::vector<const TypeInfo*> sorted;
    for (const auto& type : types_) sorted.push_back(type.get());
    std::sort(sorted.begin(), sorted.end(),
              [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    return sorted;
}

// The list wrapper goes on last, around the finished kind: a list of references to AudioSource
// components reads "list<ref<AudioSource>>".
std::string KindName(const FieldInfo& field) {
    std::string kind;
    switch (field.kind) {
        case FieldKind::Number:
            kind = "number";
            break;
        case FieldKind::Integer:
            kind = "integer";
            break;
        case FieldKind::Bool:
            kind = "bool";
            break;
        case FieldKind::String:
            kind = "text";
            break;
        case FieldKind::Scene:
            kind = "scene";
            break;
        case FieldKind::Colour:
            kind = "colour";
            break;
        case FieldKind::Vector:
            kind = "vector";
            break;
        case FieldKind::Asset:
            kind = "asset";
            break;
        case FieldKind::ObjectRef:
            kind = "ref<Object>";
            break;
        case FieldKind::ComponentRef:
            kind = "ref<" + field.componentType + ">";
            break;
        case FieldKind::OpBinding:
            kind = "binding";
            break;
        case FieldKind::DataAsset:
            kind = "data<" + field.componentType + ">";
            break;
    }
    return field.list ? "list<" + kind + ">" : kind;
}

}  // namespace arbook
