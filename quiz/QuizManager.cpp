#include "quiz/QuizManager.h"

#include <cmath>

#include "core/Widgets.h"
#include "quiz/QuizGameUI.h"

namespace arbook {

void QuizManager::Register(TypeBuilder<QuizManager>& type) {
    type.Field("quizGameUI", &QuizManager::quizGameUI)
        .Field("quizDataList", &QuizManager::quizDataList)
        .Field("timeInSeconds", &QuizManager::timeInSeconds)
        .Field("scorePrefix", &QuizManager::scorePrefix)
        .Op("SelectQuestion", &QuizManager::SelectQuestion);
}

Text ClockText(double seconds) {
    double millis = std::round(std::fabs(seconds) * 1000.0);
    if (!std::isfinite(millis)) millis = 0;
    // Only the part within the hour shows; fmod keeps it exact for any size of time.
    const auto withinHour = static_cast<unsigned>(std::fmod(millis, 3'600'000.0));
    const unsigned wholeSeconds = withinHour / 1000;
    const auto twoDigits = [](unsigned value) {
        return std::u16string{static_cast<char16_t>(u'0' + value / 10),
                              static_cast<char16_t>(u'0' + value % 10)};
    };
    return twoDigits(wholeSeconds / 60) + u":" + twoDigits(wholeSeconds % 60);
}

void QuizManager::StartGame(int categoryIndex, const Text& category) {
    currentCategory = category;
    correctAnswerCount = 0;
    gameScore = 0;
    livesRemaining = StartingLives;
    currentTime = timeInSeconds;
    timeUp = false;
    paused = false;
    dataScriptable = quizDataList[static_cast<std::size_t>(categoryIndex)];
    questions = dataScriptable->questions;  // the game's own copy; the category stays as authored
    SelectQuestion();
    gameStatus = arbook::GameStatus::PLAYING;
}

void QuizManager::SelectQuestion() {
    // Categories are refused at load without questions; nothing to draw is nothing to show.
    if (questions.empty()) return;
    const auto index = static_cast<std::size_t>(Random().Range(static_cast<int>(questions.size())));
    selectedQuestion = questions[index];
    quizGameUI->SetQuestion(selectedQuestion);
    questions.erase(questions.begin() + static_cast<std::ptrdiff_t>(index));
}

int QuizManager::QuestionCount() const {
    return dataScriptable ? static_cast<int>(dataScriptable->questions.size()) : 0;
}

void QuizManager::Update() {
    if (gameStatus != arbook::GameStatus::PLAYING || paused) return;
    currentTime -= DeltaTime();
    SetTime(currentTime);
}

void QuizManager::SetTime(float value) {
    quizGameUI->TimerText()->SetText(ClockText(value));
    if (value > 0) return;
    timeUp = true;
    GameEnd();
}

bool QuizManager::Answer(const Text& selectedOption) {
    bool right = false;
    if (selectedOption == selectedQuestion.correctAns) {
        gameScore += PointsPerAnswer;
        correctAnswerCount += 1;
        quizGameUI->ScoreText()->SetText(scorePrefix + FromUtf8(std::to_string(gameScore)));
        right = true;
    } else {
        livesRemaining -= 1;
        quizGameUI->ReduceLife(livesRemaining);
        if (livesRemaining == 0) GameEnd();
    }
    // A game that just ended on its last life must not end a second time below.
    if (gameStatus != arbook::GameStatus::PLAYING) return right;
    if (questions.empty())
        GameEnd();
    else
        Invoke("SelectQuestion", NextQuestionDelay);
    return right;
}

void QuizManager::GameEnd() {
    gameStatus = arbook::GameStatus::NEXT;
    quizGameUI->GameOverPanel()->Show();
    // Nothing of the last question may go on sounding or moving behind the game-over piece.
    quizGameUI->StopQuestion();
    // The runtime flushes at the next scene load; the game makes no save of its own.
    Settings().SetInt(currentCategory, correctAnswerCount);
}

Result<void> QuizManager::CheckScene() const {
    Result<void> checked;
    // Each name keys its own stored result, so two categories of one name would share it.
    for (std::size_t i = 0; i < quizDataList.size(); ++i) {
        const auto& category = quizDataList[i];
        if (!category) continue;
        const std::string name = ToUtf8(category->categoryName);
        const std::string where = category.path + ": category " + Quoted(name);
        for (std::size_t j = 0; j < i; ++j)
            if (quizDataList[j] && quizDataList[j]->categoryName == category->categoryName)
                checked.AddError(where + ": has the same name as " + quizDataList[j].path +
                                 "; each category's result is stored under its name");
        for (const auto key : OnboardingKeys)
            if (category->categoryName == key)
                checked.AddError(where + ": the name is an onboarding key of the stored settings");
    }
    return checked;
}

}  // namespace arbook
