#pragma once
// Every component type the scene data can name, with its fields and operations. The engine adds
// its own widgets; the app adds its components from app/.

#include <memory>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Reflection.h"

namespace arbook {

class ComponentRegistry {
  public:
    template <class T>
    void Add() {
        auto info = std::make_unique<TypeInfo>();
        info->name = std::string(T::TypeName);
        if (Find(info->name) != nullptr)
            throw std::logic_error("component type " + info->name + " is registered twice");
        // Only types with a per-frame step of their own join the per-frame list.
        info->perFrame = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        info->create = [] { return std::make_unique<T>(); };
        TypeBuilder<T> builder(*info);
        T::Register(builder);
        types_.push_back(std::move(info));
    }

    const TypeInfo* Find(std::string_view name) const;
    // In name order, as the scene author's reference lists them.
    std::vector<const TypeInfo*> SortedTypes() const;

  private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

}  // namespace arbook
