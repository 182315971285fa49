#pragma once
// The end of a quiz game in words: how many answers were right out of the category's questions,
// praise with a picture when every one was, and the notice, spoken too, when the clock ended it.
// It sits on the game-over panel, so its start step runs when the game ends and the panel shows.

#include <string_view>

#include "core/Audio.h"
#include "core/Object.h"
#include "core/Reflection.h"
#include "core/Widgets.h"

namespace arbook {

class QuizManager;

// format with {right}, {total} and {score} replaced by their numbers.
Text FillResult(const Text& format, int right, int total, int score);

class QuizResult final : public Component {
  public:
    static constexpr std::string_view TypeName = "QuizResult";
    static void Register(TypeBuilder<QuizResult>& type);

    void Start() override;

  private:
    Ref<QuizManager> quizManager;
    Ref<Label> resultText;
    Text resultFormat = u"You got {right} of {total} right!";
    Text perfectFormat = u"Perfect! All {total} right!";
    Ref<Object> perfectPiece;
    Ref<Object> timeUpPiece;
    Ref<AudioSource> timeUpSound;
};

}  // namespace arbook
