#pragma once
// Runs a quiz game: draws the chosen category's questions at random and hands them to the screen,
// counts the clock down every frame, keeps score and lives, and at the end stores the number of
// right answers under the category's name.

#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "core/Reflection.h"
#include "quiz/Question.h"

namespace arbook {

class QuizGameUI;

// The clock as "mm:ss": rounded to the nearest millisecond (halves away from zero), then the
// seconds' fraction dropped; whole hours are not shown and a negative time shows no sign.
Text ClockText(double seconds);

class QuizManager final : public Component {
  public:
    static constexpr std::string_view TypeName = "QuizManager";
    static void Register(TypeBuilder<QuizManager>& type);

    // The stored-settings keys of the onboarding gate, which no category may take.
    static constexpr std::u16string_view OnboardingKeys[] = {u"ConsentShown", u"LoginComplete",
                                                             u"FirstTimeUser"};

    void StartGame(int categoryIndex, const Text& category);
    // Whether selectedOption is the right answer to the question shown.
    bool Answer(const Text& selectedOption);

    arbook::GameStatus GameStatus() const { return gameStatus; }
    const std::vector<DataRef<QuizDataScriptable>>& QuizData() const { return quizDataList; }
    // What the end of a game shows: right answers, the questions of the game's category, points.
    int CorrectAnswerCount() const { return correctAnswerCount; }
    int QuestionCount() const;
    int GameScore() const { return gameScore; }
    // Whether the clock ended the last game, rather than its answers.
    bool TimeUp() const { return timeUp; }

    // A paused game keeps its clock and takes no answers: while the player is asked whether to
    // leave it, the question waits.
    void SetPaused(bool value) { paused = value; }
    bool Paused() const { return paused; }

    void Update() override;
    Result<void> CheckScene() const override;

  private:
    void SelectQuestion();
    void SetTime(float value);
    void GameEnd();

    static constexpr int StartingLives = 3;
    static constexpr int PointsPerAnswer = 10;
    static constexpr double NextQuestionDelay = 0.4;  // seconds

    Ref<QuizGameUI> quizGameUI;
    std::vector<DataRef<QuizDataScriptable>> quizDataList;
    float timeInSeconds = 60;
    // Written before the points on the score label, in the scene's language.
    Text scorePrefix = u"Score:";
    Text currentCategory;
    int correctAnswerCount = 0;
    std::vector<Question> questions;  // not yet shown in this game
    Question selectedQuestion;
    int gameScore = 0;
    int livesRemaining = 0;
    float currentTime = 0;
    DataRef<QuizDataScriptable> dataScriptable;
    arbook::GameStatus gameStatus = arbook::GameStatus::NEXT;
    bool timeUp = false;
    bool paused = false;
};

}  // namespace arbook
