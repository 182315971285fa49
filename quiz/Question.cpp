/*
 * Turns one parsed data file into a quiz category, or reports what is wrong with it. FromData
 * checks the root record, its name and its keys, then gives each item of the question list to a
 * fresh QuestionReading, which hands back a question or nothing. Problems go to the shared
 * DataReader as they are found, and a failure flag at each level remembers that there were some.
 * Reading thus carries on past an error, and the result is withheld only at the end.
 */
#include "quiz/Question.h"

#include <algorithm>
#include <optional>

namespace arbook {
namespace {

using Kind = DataValue::Kind;

struct TypeSpelling {
    std::string_view name;
    QuestionType type;
};
// Matched exactly, case included: "text" is an unknown type. The message in Type spells these
// names out again, so the two must change together.
constexpr TypeSpelling kTypeNames[] = {
    {"TEXT", QuestionType::TEXT},
    {"IMAGE", QuestionType::IMAGE},
    {"AUDIO", QuestionType::AUDIO},
    {"VIDEO", QuestionType::VIDEO},
};

// The medium each type shows, and where its file is named.
struct Medium {
    QuestionType type;
    std::string_view key;
    std::string_view question;  // how a problem names a question of the type
    // A pointer to member, so that one loop in Run can fill whichever path belongs to the row.
    AssetPath Question::*field;
};
// TEXT has no row, which is why a text question is never asked for a file.
constexpr Medium kMedia[] = {
    {QuestionType::IMAGE, "questionImage", "an IMAGE question", &Question::questionImage},
    {QuestionType::AUDIO, "audioClip", "an AUDIO question", &Question::audioClip},
    {QuestionType::VIDEO, "videoClip", "a VIDEO question", &Question::videoClip},
};

// Every key that Run reads must stand here too, those of kMedia included, or a question using it
// is rejected for an unknown key.
constexpr std::string_view kQuestionKeys[] = {"questionInfo", "questionType", "questionImage",
                                              "audioClip",    "videoClip",    "options",
                                              "correctAns"};

std::string CategoryWhere(std::string_view name) {
    return name.empty() ? "category (no name)" : "category " + Quoted(name);
}

// Reads one question, reporting each of its problems under `where`.
class QuestionReading {
  public:
    // Serves one question only: failed_ is never reset, so a second Run would inherit the first
    // one's failure. The reader is held by reference and must outlive this object.
    QuestionReading(DataReader& reader, std::string where)
        : reader_(reader), where_(std::move(where)) {}

    std::optional<Question> Run(const DataValue& data) {
        if (data.kind != Kind::Record) {
            Fail("expected an object, got " + std::string(data.KindName()));
            return std::nullopt;
        }
        Question question;
        if (const auto* info = TextOf(data, "questionInfo"))
            question.questionInfo = FromUtf8(*info);
        // Stays empty when the type is missing or unknown. An empty optional equals no medium's
        // type, so the loop below then neither demands a file nor checks that one exists.
        const std::optional<QuestionType> type = Type(data);
        if (type) question.questionType = *type;
        for (const Medium& medium : kMedia) {
            const DataValue* path = data.Field(medium.key);
            if (path == nullptr) {
                if (type == medium.type)
                    Fail("missing text " + Quoted(medium.key) + ", the medium of " +
                         std::string(medium.question));
                continue;
            }
            // A wrong kind is a problem even for a medium that the question's type does not show.
            if (path->kind != Kind::String) {
                Fail(Quoted(medium.key) + ": expected text, got " + std::string(path->KindName()));
                continue;
            }
            // The other media of a question are ignored, so only its own file must exist.
            if (type == medium.type)
                if (const auto asset = reader_.CheckAsset(path->text); !asset)
                    Fail(Quoted(medium.key) + ": " + asset.Error());
            question.*medium.field = AssetPath{path->text};
        }
        // False when the list or one of its items could not be read. The right answer is then not
        // looked up, since its absence might only follow from the problem already reported. An
        // empty list counts as read, so any answer fails against it.
        const bool optionsRead = Options(data, question.options);
        const auto* correct = TextOf(data, "correctAns");
        if (correct != nullptr) {
            question.correctAns = FromUtf8(*correct);
            if (optionsRead && std::find(question.options.begin(), question.options.end(),
                                         question.correctAns) == question.options.end())
                Fail("the right answer " + Quoted(*correct) + " is not one of its options");
        }
        for (const auto& [key, value] : data.fields)
            if (std::find(std::begin(kQuestionKeys), std::end(kQuestionKeys), key) ==
                std::end(kQuestionKeys))
                Fail("unknown key " + Quoted(key));
        if (failed_) return std::nullopt;
        return question;
    }

  private:
    // Null means the problem is already reported, so callers just skip the value. Otherwise the
    // pointer leads into data and is valid only as long as data is.
    const std::string* TextOf(const DataValue& data, std::string_view key) {
        const DataValue* value = data.Field(key);
        if (value == nullptr) {
            Fail("missing text " + Quoted(key));
            return nullptr;
        }
        if (value->kind != Kind::String) {
            Fail(Quoted(key) + ": expected text, got " + std::string(value->KindName()));
            return nullptr;
        }
        return &value->text;
    }

    std::optional<QuestionType> Type(const DataValue& data) {
        const std::string* name = TextOf(data, "questionType");
        if (name == nullptr) return std::nullopt;
        for (const auto& entry : kTypeNames)
            if (entry.name == *name) return entry.type;
        Fail("unknown questionType " + Quoted(*name) + " (expected TEXT, IMAGE, AUDIO or VIDEO)");
        return std::nullopt;
    }

    bool Options(const DataValue& data, std::vector<Text>& options) {
        const DataValue* list = data.Field("options");
        if (list == nullptr) {
            Fail("missing list \"options\"");
            return false;
        }
        if (list->kind != Kind::List) {
            Fail("\"options\": expected a list of texts, got " + std::string(list->KindName()));
            return false;
        }
        bool read = true;
        // A bad item does not end the loop, so each one gets its own message. Items are numbered
        // from 1: the one at i = 2 is called item 3.
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const DataValue& item = list->items[i];
            if (item.kind != Kind::String) {
                Fail("\"options\" item " + std::to_string(i + 1) + ": expected text, got " +
                     std::string(item.KindName()));
                read = false;
                continue;
            }
            options.push_back(FromUtf8(item.text));
        }
        return read;
    }

    // Problems found in a question go through here, because Run decides by failed_ alone whether
    // to return it.
    void Fail(const std::string& problem) {
        reader_.Problem(where_ + ": " + problem);
        failed_ = true;
    }

    DataReader& reader_;
    std::string where_;
    bool failed_ = false;
};

}  // namespace

std::string QuestionWhere(std::string_view categoryName, std::size_t number,
                          std::string_view questionInfo) {
    // With no question text the brackets are left out, and the number alone tells the question
    // apart.
    std::string where = CategoryWhere(categoryName) + ", question " + std::to_string(number);
    if (!questionInfo.empty()) where += " (" + Quoted(questionInfo) + ")";
    return where;
}

std::shared_ptr<const QuizDataScriptable> QuizDataScriptable::FromData(DataReader& reader) {
    const DataValue& root = reader.Root();
    if (root.kind != Kind::Record) {
        reader.Problem("expected a category {\"categoryName\", \"questions\"}, got " +
                       std::string(root.KindName()));
        return nullptr;
    }
    bool failed = false;
    const auto fail = [&reader, &failed](std::string problem) {
        reader.Problem(std::move(problem));
        failed = true;
    };

    auto category = std::make_shared<QuizDataScriptable>();
    // The name is read before anything is reported because every later message starts with it.
    // Missing, not text and empty all give an empty nameText here; the branches below tell the
    // three apart.
    const DataValue* name = root.Field("categoryName");
    const std::string nameText =
        name != nullptr && name->kind == Kind::String ? name->text : std::string();
    const std::string where = CategoryWhere(nameText);
    if (name == nullptr)
        fail(where + ": missing text \"categoryName\"");
    else if (name->kind != Kind::String)
        fail(where + ": \"categoryName\": expected text, got " + std::string(name->KindName()));
    else if (nameText.empty())
        fail(where + ": \"categoryName\" is empty, yet it keys the category's stored result");
    category->categoryName = FromUtf8(nameText);

    for (const auto& [key, value] : root.fields)
        if (key != "categoryName" && key != "questions")
            fail(where + ": unknown key " + Quoted(key));

    const DataValue* questions = root.Field("questions");
    if (questions == nullptr) {
        fail(where + ": missing list \"questions\"");
    } else if (questions->kind != Kind::List) {
        fail(where + ": \"questions\": expected a list, got " + std::string(questions->KindName()));
    } else if (questions->items.empty()) {
        // The game draws its first question at once; there must be one.
        fail(where + ": holds no questions");
    } else {
        for (std::size_t i = 0; i < questions->items.size(); ++i) {
            const DataValue& item = questions->items[i];
            // Read ahead of Run only to label its messages. A missing or non-text value just
            // leaves the label shorter, as Run itself reports it, along with an item that is no
            // record.
            const DataValue* info = item.Field("questionInfo");
            const std::string infoText =
                info != nullptr && info->kind == Kind::String ? info->text : std::string();
            auto question =
                QuestionReading(reader, QuestionWhere(nameText, i + 1, infoText)).Run(item);
            if (question)
                category->questions.push_back(std::move(*question));
            else
                failed = true;
        }
    }
    // Questions that did read well are dropped too: one bad question among ten gives no category
    // at all.
    if (failed) return nullptr;
    return category;
}

}  // namespace arbook
