#include "quiz/CategoryBtnScript.h"

#include <string>

namespace arbook {

void CategoryBtnScript::Register(TypeBuilder<CategoryBtnScript>& type) {
    type.Field("categoryTitleText", &CategoryBtnScript::categoryTitleText)
        .Field("scoreText", &CategoryBtnScript::scoreText)
        .Field("btn", &CategoryBtnScript::btn);
}

void CategoryBtnScript::SetButton(const Text& title, int totalQuestion) {
    categoryTitleText->SetText(title);
    // The category's name is the key of its last result; written once, when the menu is built.
    const int lastResult = Settings().GetInt(title, 0);
    scoreText->SetText(FromUtf8(std::to_string(lastResult) + "/" + std::to_string(totalQuestion)));
}

}  // namespace arbook
