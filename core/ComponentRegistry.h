#pragma once
// Every component type the scene data can name, with its fields and operations. The engine adds
// its own widgets; the app adds its components from composition/AppTypes.cpp.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Component.h"
#include "core/Reflection.h"

namespace arbook {

class ComponentRegistry {
  public:
    // A type with its own name and registration function.
    template <class T>
    void Add() {
        Add<T>(
            std::string(T::TypeName), [] { return std::make_unique<T>(); }, &T::Register);
    }

    // One class under many names, each described by its own data (the organ controllers).
    template <class T>
    void Add(std::string name, std::function<std::unique_ptr<T>()> make,
             const std::function<void(TypeBuilder<T>&)>& describe) {
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        if (Find(info->name) != nullptr)
            throw std::logic_error("component type " + info->name + " is registered twice");
        // Only types with a per-frame step of their own join the per-frame list.
        info->perFrame = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        info->create = [make = std::move(make)]() -> std::unique_ptr<Component> { return make(); };
        TypeBuilder<T> builder(*info);
        describe(builder);
        types_.push_back(std::move(info));
    }

    const TypeInfo* Find(std::string_view name) const;
    // In name order, as the scene author's reference lists them.
    std::vector<const TypeInfo*> SortedTypes() const;

  private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

}  // namespace arbook
