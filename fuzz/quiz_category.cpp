// A quiz category file, read through its data type as a scene load reads the categories it names.
// A category that reads keeps what the game counts on.

#include <algorithm>

#include "engine/scene/DataFile.h"
#include "fuzz/FuzzSupport.h"
#include "quiz/Question.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    constexpr const char* kFile = "category.json";
    WriteBytes(ScratchBundle() / kFile, Bytes(data, size));
    DataFile file(ScratchBundle(), kFile);
    const auto category = QuizDataScriptable::FromData(file);
    RequireErrorLines(file.Outcome().Errors(), std::string(kFile) + ": ");
    // Both directions are checked: a null category needs a failed outcome, and a category that was
    // returned needs an outcome without failure. From here on a null pointer alone stands for a
    // refusal.
    Require((category == nullptr) == !file.Outcome(),
            "a category is refused without a reason, or read with problems");
    if (category == nullptr) return 0;
    Require(!category->categoryName.empty(), "a category without a name is taken");
    Require(!category->questions.empty(), "a category without questions is taken");
    for (const Question& question : category->questions) {
        const auto& options = question.options;
        // The answer is matched by its text, not by an index: options A and B with the answer C
        // fail here. An empty options list fails too, since nothing can be found in it.
        Require(std::find(options.begin(), options.end(), question.correctAns) != options.end(),
                "a right answer outside the options is taken", ToUtf8(question.correctAns));
        // The question's type picks the one medium that must exist. A path filled in for another
        // type is not looked at, and a type outside these three leaves medium null, so nothing is
        // checked.
        const AssetPath* medium =
            question.questionType == QuestionType::IMAGE   ? &question.questionImage
            : question.questionType == QuestionType::AUDIO ? &question.audioClip
            : question.questionType == QuestionType::VIDEO ? &question.videoClip
                                                           : nullptr;
        if (medium != nullptr)
            Require(bool(file.CheckAsset(medium->path)), "a question's missing medium is taken",
                    medium->path);
    }
    return 0;
}
