/*
 * Turns the counts of the finished game, read from the quiz manager, into one line on the result
 * label, and switches the optional pieces for a perfect game and for one the clock ended. Start
 * does this in a single pass, so the counts must be final when it runs.
 */
#include "quiz/QuizResult.h"

#include <array>
#include <string>
#include <utility>

#include "quiz/QuizManager.h"

namespace arbook {

void QuizResult::Register(TypeBuilder<QuizResult>& type) {
    type.Field("quizManager", &QuizResult::quizManager)
        .Field("resultText", &QuizResult::resultText)
        .Field("resultFormat", &QuizResult::resultFormat)
        .Field("perfectFormat", &QuizResult::perfectFormat)
        .OptionalField("perfectPiece", &QuizResult::perfectPiece)
        .OptionalField("timeUpPiece", &QuizResult::timeUpPiece)
        .OptionalField("timeUpSound", &QuizResult::timeUpSound)
        .Op("Start", &QuizResult::Start);
}

Text FillResult(const Text& format, int right, int total, int score) {
    const std::array<std::pair<std::u16string_view, int>, 3> fields = {
        {{u"{right}", right}, {u"{total}", total}, {u"{score}", score}}};
    Text filled;
    // One pass from left to right: "{right}/{total}" with 7 and 10 gives "7/10". Inserted digits
    // are not scanned again, and a brace that opens no known field is copied as it stands.
    for (std::size_t at = 0; at < format.size();) {
        bool replaced = false;
        for (const auto& [name, value] : fields) {
            if (format.compare(at, name.size(), name) != 0) continue;
            filled += FromUtf8(std::to_string(value));
            at += name.size();
            replaced = true;
            break;
        }
        if (!replaced) filled += format[at++];
    }
    return filled;
}

void QuizResult::Start() {
    const int right = quizManager->CorrectAnswerCount();
    const int total = quizManager->QuestionCount();
    // Without a category both counts are 0 and would match, so an empty total never counts as
    // perfect.
    const bool perfect = total > 0 && right == total;
    resultText->SetText(
        FillResult(perfect ? perfectFormat : resultFormat, right, total, quizManager->GameScore()));
    if (perfectPiece) perfectPiece->SetActive(perfect);
    const bool timeUp = quizManager->TimeUp();
    if (timeUpPiece) timeUpPiece->SetActive(timeUp);
    if (timeUpSound && timeUp) timeUpSound->Play();
}

}  // namespace arbook
