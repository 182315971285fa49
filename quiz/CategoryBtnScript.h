#pragma once
// One category's button on the quiz menu: its title and its last result out of its questions.

#include <string_view>

#include "core/Object.h"
#include "core/Reflection.h"
#include "core/Widgets.h"

namespace arbook {

class CategoryBtnScript final : public Component {
  public:
    static constexpr std::string_view TypeName = "CategoryBtnScript";
    static void Register(TypeBuilder<CategoryBtnScript>& type);

    void SetButton(const Text& title, int totalQuestion);
    Button* Btn() const { return btn.Get(); }

  private:
    Ref<Label> categoryTitleText;
    Ref<Label> scoreText;
    Ref<Button> btn;
};

}  // namespace arbook
