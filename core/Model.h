#pragma once
// A 3D model of the bundle (a glTF 2.0 file) standing on its object. The model's pieces are its
// named nodes, and the object's children of the same names stand for them: the window draws a
// piece while that child is active in the hierarchy, turned as the object is turned.

#include <string_view>

#include "core/Object.h"
#include "core/Reflection.h"

namespace arbook {

class Model final : public Component {
  public:
    static constexpr std::string_view TypeName = "Model";
    static void Register(TypeBuilder<Model>& type);

    const AssetPath& File() const { return model; }

  private:
    AssetPath model;
};

}  // namespace arbook
