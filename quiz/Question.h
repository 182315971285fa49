#pragma once
// The quiz game's data: a question with its medium and answer options, the two game states, and
// a category, which is an authored data asset and read only.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Data.h"
#include "core/Text.h"
#include "core/Values.h"

namespace arbook {

enum class QuestionType { TEXT = 0, IMAGE, AUDIO, VIDEO };

enum class GameStatus { PLAYING = 0, NEXT };

// Made with no data it is the manager's placeholder before the first question is drawn.
struct Question {
    Text questionInfo;
    QuestionType questionType = QuestionType::TEXT;
    AssetPath questionImage;
    AssetPath audioClip;
    AssetPath videoClip;
    std::vector<Text> options;
    Text correctAns;  // right only when the chosen option's text is identical
};

// One quiz category. Its name is both the button's title and the stored-settings key of the
// category's last result.
struct QuizDataScriptable {
    static constexpr std::string_view DataTypeName = "QuizDataScriptable";
    // Reports every problem of the file and gives none when there is any, so that a broken
    // category never reaches a scene.
    static std::shared_ptr<const QuizDataScriptable> FromData(DataReader& reader);

    Text categoryName;
    std::vector<Question> questions;
};

// How problems name a question, numbered from 1:
//   category "Body parts", question 3 ("Which organ pumps blood?")
std::string QuestionWhere(std::string_view categoryName, std::size_t number,
                          std::string_view questionInfo);

}  // namespace arbook
