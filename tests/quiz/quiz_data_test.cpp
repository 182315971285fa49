// Category files and the game scene as a load checks them: one clear error per problem, naming
// the file, the category and the question, and a refused scene leaves the app where it was.

#include <gtest/gtest.h>

#include <sstream>

#include "app/Commands.h"
#include "tests/quiz/QuizScene.h"
#include "tests/support/BadInput.h"
#include "tests/support/Wav.h"

namespace arbook {
namespace {

using test::json;
using test::QuizGame;

// One question of each medium, with their files.
json BodyParts() {
    // Four options, one for each option button of the scene. Each question gets its own copy of
    // the list, so a test can spoil the options of one question and leave the other three as they
    // are.
    const json options = {"Heart", "Lungs", "Liver", "Brain"};
    return {{"categoryName", "Body parts"},
            {"questions",
             {{{"questionInfo", "Which organ pumps blood?"},
               {"questionType", "TEXT"},
               {"options", options},
               {"correctAns", "Heart"}},
              {{"questionInfo", "Which organ is this?"},
               {"questionType", "IMAGE"},
               {"questionImage", "quiz/pictures/heart.png"},
               {"options", options},
               {"correctAns", "Heart"}},
              {{"questionInfo", "Whose beat is this?"},
               {"questionType", "AUDIO"},
               {"audioClip", "quiz/sounds/beat.wav"},
               {"options", options},
               {"correctAns", "Heart"}},
              {{"questionInfo", "What does the video show?"},
               {"questionType", "VIDEO"},
               {"videoClip", "quiz/videos/heart.mp4"},
               {"options", options},
               {"correctAns", "Lungs"}}}}};
}

// The game scene with these category files; Media files are written alongside.
class CheckedGame : public QuizGame {
  public:
    // The base constructor writes the category files and the scenes and creates the app; the media
    // files follow here. That is early enough, because "Game" is first asked for in TryLoad, and a
    // medium missing by then would be an error of its own. The picture and the video hold only a
    // few letters, which the load accepts, so these tests say nothing about decoding them.
    CheckedGame(const std::vector<std::pair<std::string, json>>& files,
                const test::SceneOptions& options)
        : QuizGame(files, options) {
        test::WriteFile(bundle.Path() / "quiz/pictures/heart.png", "png");
        test::WriteFile(bundle.Path() / "quiz/videos/heart.mp4", "mp4");
        test::WriteSilentWav(bundle.Path() / "quiz/sounds/beat.wav", 1.0);
    }

    // Asks for the game scene; returns the error lines of the attempt.
    std::vector<std::string> TryLoad() {
        // Unlike Load(), this does not assert that the scene was entered, so a refused scene can
        // be examined by its errors.
        app->engine->Scenes().LoadScene(u"Game");
        app->Frames(1);
        std::vector<std::string> errors;
        std::istringstream lines(app->Lines());
        // Keeps what follows "log error ", which is 10 characters long, and skips the other lines
        // of the transcript. "log error scene load: ..." becomes "scene load: ...". The order of
        // the transcript is kept, and the tests rely on it when they tell the first error from the
        // second.
        for (std::string line; std::getline(lines, line);)
            if (const auto at = line.find("log error "); at != std::string::npos)
                errors.push_back(line.substr(at + 10));
        return errors;
    }
};

TEST(QuizData, AGoodCategoryLoadsWithEveryField) {
    CheckedGame game({{"quiz/body.json", BodyParts()}}, {});
    EXPECT_TRUE(game.TryLoad().empty()) << game.app->Lines();
    ASSERT_EQ(game.app->ActiveScene(), "Game");
    const auto& categories = game.Manager().QuizData();
    ASSERT_EQ(categories.size(), 1u);
    const QuizDataScriptable& category = *categories[0];
    EXPECT_EQ(category.categoryName, u"Body parts");
    ASSERT_EQ(category.questions.size(), 4u);
    // The video question is the one whose right answer is "Lungs" and not "Heart", so an answer
    // taken from another question would show.
    const Question& video = category.questions[3];
    EXPECT_EQ(video.questionInfo, u"What does the video show?");
    EXPECT_EQ(video.questionType, QuestionType::VIDEO);
    // The path is expected just as the category file writes it, relative to the bundle.
    EXPECT_EQ(video.videoClip.path, "quiz/videos/heart.mp4");
    EXPECT_EQ(video.options, (std::vector<Text>{u"Heart", u"Lungs", u"Liver", u"Brain"}));
    EXPECT_EQ(video.correctAns, u"Lungs");
    EXPECT_EQ(category.questions[1].questionImage.path, "quiz/pictures/heart.png");
    EXPECT_EQ(category.questions[2].audioClip.path, "quiz/sounds/beat.wav");
}

TEST(QuizData, EachBadCategoryFileGivesOneClearError) {
    struct Case {
        // Gets the whole document by reference, so a case can change one field, drop a key or, as
        // the last one does, replace the category by a list. A plain function pointer is enough as
        // long as the lambdas capture nothing.
        void (*spoil)(json&);
        const char* error;  // after "quiz/body.json: "
    };
    // Messages count from 1 where the code counts from 0: spoiling ["questions"][0]["options"][2]
    // is reported as question 1, item 3. They name as much as can be read: a question whose text
    // is not text goes by its number alone, a category without a name is "(no name)", and a
    // document that is no object has neither.
    const Case cases[] = {
        {[](json& c) { c["questions"][0]["correctAns"] = "Hart"; },
         "category \"Body parts\", question 1 (\"Which organ pumps blood?\"): the right answer "
         "\"Hart\" is not one of its options"},
        {[](json& c) { c["questions"][1]["questionType"] = "PICTURE"; },
         "category \"Body parts\", question 2 (\"Which organ is this?\"): unknown questionType "
         "\"PICTURE\" (expected TEXT, IMAGE, AUDIO or VIDEO)"},
        {[](json& c) { c["questions"][1]["questionImage"] = "quiz/pictures/none.png"; },
         "category \"Body parts\", question 2 (\"Which organ is this?\"): \"questionImage\": "
         "missing asset \"quiz/pictures/none.png\""},
        {[](json& c) { c["questions"][2].erase("audioClip"); },
         "category \"Body parts\", question 3 (\"Whose beat is this?\"): missing text "
         "\"audioClip\", the medium of an AUDIO question"},
        {[](json& c) { c["questions"][3]["videoClip"] = "../heart.mp4"; },
         "category \"Body parts\", question 4 (\"What does the video show?\"): \"videoClip\": "
         "asset path \"../heart.mp4\" must stay inside the bundle"},
        {[](json& c) { c["questions"][0]["options"] = 5; },
         "category \"Body parts\", question 1 (\"Which organ pumps blood?\"): \"options\": "
         "expected a list of texts, got a number"},
        {[](json& c) { c["questions"][0]["options"][2] = json::array(); },
         "category \"Body parts\", question 1 (\"Which organ pumps blood?\"): \"options\" item 3: "
         "expected text, got a list"},
        {[](json& c) { c["questions"][3].erase("correctAns"); },
         "category \"Body parts\", question 4 (\"What does the video show?\"): missing text "
         "\"correctAns\""},
        {[](json& c) { c["questions"][2]["questionInfo"] = 12; },
         "category \"Body parts\", question 3: \"questionInfo\": expected text, got a number"},
        {[](json& c) { c["questions"][0]["answer"] = "Heart"; },
         "category \"Body parts\", question 1 (\"Which organ pumps blood?\"): unknown key "
         "\"answer\""},
        {[](json& c) { c["questions"][1] = "Heart"; },
         "category \"Body parts\", question 2: expected an object, got text"},
        {[](json& c) { c["title"] = "Body"; }, "category \"Body parts\": unknown key \"title\""},
        {[](json& c) { c["questions"] = json::array(); },
         "category \"Body parts\": holds no questions"},
        {[](json& c) { c.erase("categoryName"); },
         "category (no name): missing text \"categoryName\""},
        {[](json& c) { c = json::array(); },
         "expected a category {\"categoryName\", \"questions\"}, got a list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // Built anew for each case, so one case's damage never reaches the next.
        json category = BodyParts();
        c.spoil(category);
        CheckedGame game({{"quiz/body.json", category}}, {});
        const auto errors = game.TryLoad();
        // One error for the problem and one for the refused scene. A third would mean that one
        // fault is reported twice or sets off others. The check is an ASSERT because the lines
        // below index both entries.
        ASSERT_EQ(errors.size(), 2u) << game.app->Lines();
        EXPECT_EQ(errors[0],
                  "scenes/Game.json: object \"Quiz\", component QuizManager, field "
                  "\"quizDataList\": quiz/body.json: " +
                      std::string(c.error));
        EXPECT_EQ(errors[1], "scene load: \"Game\" was refused; staying in the current scene");
        // "Boot" is the scene the app was in before the attempt, so the refusal must leave it
        // active.
        EXPECT_EQ(game.app->ActiveScene(), "Boot");
    }
}

TEST(QuizData, ABrokenCategoryFileGivesOneErrorAndTheAppStaysWhereItWas) {
    // The depth limit counts every open bracket. In "nested inside a question" the text before the
    // run is 39 characters long and already opens two levels, so the 31st bracket of the run is
    // level 33, at column 39 + 31 = 70. Input that is never closed is reported as invalid JSON,
    // not as too deep. The 20-digit name does not fit 64 bits but still parses as a floating-point
    // number, so it fails on its type, whereas 1e400 is beyond a double and fails in the parser.
    const struct {
        const char* name;
        std::string bytes;
        std::string error;  // after "quiz/body.json: "
    } cases[] = {
        {"truncated", test::Truncated(BodyParts().dump(2)),
         "not valid JSON: parse error at line 26, column 3: syntax error while parsing object - "
         "unexpected end of input; expected '}'"},
        {"zeros", test::Zeros(), "not valid JSON: parse error at line 1, column 1: syntax error"},
        {"deeply nested, open", test::DeepOpen(),
         "not valid JSON: parse error at line 1, column 100001: syntax error"},
        {"deeply nested, closed", test::DeepClosed(),
         "nested deeper than 32 levels at line 1, column 33"},
        {"nested inside a question",
         R"({"categoryName": "Deep", "questions": [)" + std::string(40, '[') +
             std::string(40, ']') + "]}",
         "nested deeper than 32 levels at line 1, column 70"},
        {"number beyond a double", R"({"categoryName": 1e400, "questions": []})",
         "not valid JSON: parse error at line 1, column 22: number overflow parsing '1e400'"},
        {"long integer as a name",
         R"({"categoryName": 99999999999999999999, "questions": [{"questionInfo": "Q",
            "questionType": "TEXT", "options": ["A"], "correctAns": "A"}]})",
         "category (no name): \"categoryName\": expected text, got a number"},
        {"wrong type", R"({"categoryName": "Bones", "questions": {"questionInfo": "Q"}})",
         "category \"Bones\": \"questions\": expected a list, got an object"},
        {"not UTF-8", std::string(R"({"categoryName": ")") + test::kNotUtf8 + "\"}",
         "not valid JSON: parse error at line 1, column 20: syntax error while parsing value - "
         "invalid string: ill-formed UTF-8 byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a good category, so that the bytes written next are the only thing wrong.
        CheckedGame game({{"quiz/body.json", BodyParts()}}, {});
        // Replaces the file with raw bytes, since a json value cannot express broken JSON. It has
        // to come before TryLoad, which is what makes the app read the file.
        test::WriteFile(game.bundle.Path() / "quiz/body.json", c.bytes);
        const auto errors = game.TryLoad();
        ASSERT_EQ(errors.size(), 2u) << game.app->Lines();
        // rfind with position 0 can match only at the start, so this tests a prefix. The parser's
        // own message may go on after the expected part, as it does where the table stops at
        // "syntax error".
        EXPECT_EQ(errors[0].rfind("scenes/Game.json: object \"Quiz\", component QuizManager, "
                                  "field \"quizDataList\": quiz/body.json: " +
                                      c.error,
                                  0),
                  0u)
            << errors[0];
        EXPECT_EQ(game.app->ActiveScene(), "Boot");
    }
}

TEST(QuizData, AHugeQuestionTextIsQuotedShortInTheLoadErrorAndInCheck) {
    json category = BodyParts();
    const std::string start = "Which organ pumps blood? ";
    // Grows in steps of 25 characters until it reaches 1 MiB: 41944 copies, 1048600 bytes.
    std::string question;
    while (question.size() < (1u << 20)) question += start;
    category["questions"][0]["questionInfo"] = question;
    // The wrong answer is what brings up an error that quotes the question; a long text alone is
    // not expected to be refused.
    category["questions"][0]["correctAns"] = "Hart";
    std::string shown;
    while (shown.size() < kQuotedUnits) shown += start;
    // Both strings repeat the same sentence from its start, so cutting this one to kQuotedUnits
    // gives exactly the beginning of the question.
    shown.resize(kQuotedUnits);
    // The quote is closed before the ellipsis, and the number is what was left out: 1048600 less
    // kQuotedUnits. Units and bytes agree here because the sentence is plain ASCII; text with
    // wider characters would need a different sum.
    const std::string error =
        "scenes/Game.json: object \"Quiz\", component QuizManager, field \"quizDataList\": "
        "quiz/body.json: category \"Body parts\", question 1 (\"" +
        shown + "\"\u2026 (" + std::to_string(question.size() - kQuotedUnits) +
        " more bytes)): the right answer \"Hart\" is not one of its options";

    CheckedGame game({{"quiz/body.json", category}}, {});
    const auto errors = game.TryLoad();
    ASSERT_EQ(errors.size(), 2u) << errors[0].substr(0, 400);
    EXPECT_EQ(errors[0], error);
    std::ostringstream check;
    // The same problem must be found by checking the bundle directly, with the same wording as in
    // the app's log.
    EXPECT_EQ(CheckBundle(game.bundle.Path(), check), 1);
    // The line end is part of the search, so nothing may follow the message on its line, while
    // text in front of it is allowed. The failure output is cut to 400 characters to keep a huge
    // text out of the test log.
    EXPECT_NE(check.str().find(error + "\n"), std::string::npos) << check.str().substr(0, 400);
}

TEST(QuizData, TheSceneChecksCategoriesAgainstEachOtherAndTheScreen) {
    json renamed = BodyParts();
    // A name that is well formed in the file itself; it is refused only because the stored
    // settings already use it as a key.
    renamed["categoryName"] = "LoginComplete";
    json threeOptions = BodyParts();
    // Removes "Brain" from the third question. The right answer "Heart" stays among the options,
    // so the count is the only thing wrong.
    threeOptions["questions"][2]["options"].erase(3);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, json>> files;
        // Left as {}, it means the defaults of SceneOptions: the single file quiz/body.json and
        // three lives.
        test::SceneOptions scene;
        const char* error;
    };
    // Each file here would load on its own; the fault lies in how it fits the other files, the
    // settings or the screen. That is why these messages name the component but no field, unlike
    // those for a bad category file. Of two categories with one name, the later file is blamed and
    // the earlier one is mentioned.
    const Case cases[] = {
        {"two categories of one name",
         {{"quiz/body.json", BodyParts()}, {"quiz/copy.json", BodyParts()}},
         {{"quiz/body.json", "quiz/copy.json"}},
         "object \"Quiz\", component QuizManager: quiz/copy.json: category \"Body parts\": has "
         "the same name as quiz/body.json; each category's result is stored under its name"},
        {"an onboarding key as a name",
         {{"quiz/body.json", renamed}},
         {},
         "object \"Quiz\", component QuizManager: quiz/body.json: category \"LoginComplete\": the "
         "name is an onboarding key of the stored settings"},
        {"fewer options than option buttons",
         {{"quiz/body.json", threeOptions}},
         {},
         "object \"Quiz\", component QuizGameUI: quiz/body.json: category \"Body parts\", "
         "question 3 (\"Whose beat is this?\"): 3 options for 4 option buttons"},
        {"two lives",
         {{"quiz/body.json", BodyParts()}},
         {.lives = 2},
         "object \"Quiz\", component QuizGameUI: lifeImageList holds 2 images; the screen needs "
         "at least 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CheckedGame game(c.files, c.scene);
        const auto errors = game.TryLoad();
        ASSERT_EQ(errors.size(), 2u) << game.app->Lines();
        EXPECT_EQ(errors[0], "scenes/Game.json: " + std::string(c.error));
        EXPECT_EQ(game.app->ActiveScene(), "Boot");
    }
}

// Needs no app and no bundle: the listing comes from the types themselves. A field or operation
// that is added, renamed or moved in one of these components has to be changed here too.
TEST(QuizData, TypesListTheSceneDataInDeclaredOrder) {
    std::ostringstream out;
    ListTypes(out);
    const std::string listing = out.str();
    // Each entry runs from a type's own line to the "type " that opens the next one, so a field or
    // operation too many at the end fails as surely as a missing one. It also means that none of
    // these types may come last in the listing.
    constexpr const char* expected[] = {
        "type CategoryBtnScript\n"
        "  field categoryTitleText ref<Label>\n"
        "  field scoreText ref<Label>\n"
        "  field btn ref<Button>\n"
        "type ",
        "type QuizGameUI\n"
        "  field quizManager ref<QuizManager>\n"
        "  field categoryBtnTemplate ref<CategoryBtnScript>\n"
        "  field scrollHolder ref<Object>\n"
        "  field scoreText ref<Label>\n"
        "  field timerText ref<Label>\n"
        "  field lifeImageList list<ref<Image>>\n"
        "  field gameOverPanel ref<Object>\n"
        "  field mainMenu ref<Object>\n"
        "  field gamePanel ref<Object>\n"
        "  field correctCol colour\n"
        "  field wrongCol colour\n"
        "  field normalCol colour\n"
        "  field questionImg ref<Image>\n"
        "  field questionVideo ref<VideoPlayer>\n"
        "  field questionAudio ref<AudioSource>\n"
        "  field questionInfoText ref<Label>\n"
        "  field options list<ref<Button>>\n"
        "  field readAloudAudio ref<AudioSource>\n"
        "  field readAloudClips data<ReadAloudClips>\n"
        "  field readingCol colour\n"
        "  op Start\n"
        "  op RestryButton\n"
        "  op ReadAloud\n"
        "type ",
        "type QuizManager\n"
        "  field quizGameUI ref<QuizGameUI>\n"
        "  field quizDataList list<data<QuizDataScriptable>>\n"
        "  field timeInSeconds number\n"
        "  field scorePrefix text\n"
        "  op SelectQuestion\n"
        "type ",
        "type QuizResult\n"
        "  field quizManager ref<QuizManager>\n"
        "  field resultText ref<Label>\n"
        "  field resultFormat text\n"
        "  field perfectFormat text\n"
        "  field perfectPiece ref<Object>\n"
        "  field timeUpPiece ref<Object>\n"
        "  field timeUpSound ref<AudioSource>\n"
        "  op Start\n"
        "type ",
        "type LeaveGame\n"
        "  field quizManager ref<QuizManager>\n"
        "  field confirmationPanel ref<Object>\n"
        "  field backScene scene\n"
        "  field homeScene scene\n"
        "  op Back\n"
        "  op Home\n"
        "  op OnConfirmLeave\n"
        "  op OnCancelLeave\n"
        "type ",
    };
    // Each block must occur as one unbroken piece, which fixes the order within a type; the order
    // of the types among themselves is left open.
    for (const auto* type : expected) EXPECT_NE(listing.find(type), std::string::npos) << type;
}

}  // namespace
}  // namespace arbook
