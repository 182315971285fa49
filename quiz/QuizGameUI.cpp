#include "quiz/QuizGameUI.h"

#include <algorithm>

#include "core/Runtime.h"
#include "quiz/CategoryBtnScript.h"
#include "quiz/QuizManager.h"
#include "quiz/ShuffleList.h"

namespace arbook {
namespace {

constexpr Color White{1, 1, 1, 1};
constexpr Color Red{1, 0, 0, 1};
constexpr double BlinkSeconds = 0.1;
constexpr double PauseAfterClip = 0.5;        // seconds of silence before the clip plays again
constexpr double PauseBetweenReadings = 0.4;  // seconds between the question and each option

// Paths split at "/", so a button named "Radius/Ulna" could never be reached by one: its name
// takes "_" there instead, while its label shows the option as written.
Text ButtonName(Text option) {
    std::replace(option.begin(), option.end(), u'/', u'_');
    return option;
}

}  // namespace

void QuizGameUI::Register(TypeBuilder<QuizGameUI>& type) {
    type.Field("quizManager", &QuizGameUI::quizManager)
        .Field("categoryBtnTemplate", &QuizGameUI::categoryBtnTemplate)
        .Field("scrollHolder", &QuizGameUI::scrollHolder)
        .Field("scoreText", &QuizGameUI::scoreText)
        .Field("timerText", &QuizGameUI::timerText)
        .Field("lifeImageList", &QuizGameUI::lifeImageList)
        .Field("gameOverPanel", &QuizGameUI::gameOverPanel)
        .Field("mainMenu", &QuizGameUI::mainMenu)
        .Field("gamePanel", &QuizGameUI::gamePanel)
        .Field("correctCol", &QuizGameUI::correctCol)
        .Field("wrongCol", &QuizGameUI::wrongCol)
        .Field("normalCol", &QuizGameUI::normalCol)
        .Field("questionImg", &QuizGameUI::questionImg)
        .Field("questionVideo", &QuizGameUI::questionVideo)
        .Field("questionAudio", &QuizGameUI::questionAudio)
        .Field("questionInfoText", &QuizGameUI::questionInfoText)
        .Field("options", &QuizGameUI::options)
        .OptionalField("readAloudAudio", &QuizGameUI::readAloudAudio)
        .Field("readAloudClips", &QuizGameUI::readAloudClips)
        .Field("readingCol", &QuizGameUI::readingCol)
        .Op("Start", &QuizGameUI::Start)
        .Op("RestryButton", &QuizGameUI::RestryButton)
        .Op("ReadAloud", &QuizGameUI::ReadAloud);
}

void QuizGameUI::Start() {
    for (const auto& option : options) {
        // Weak both ways: a handler must not keep a destroyed screen or button in use.
        option->AddClickHandler([self = Ref<QuizGameUI>(this), btn = option] {
            if (self && btn) self->OnClick(*btn);
        });
    }
    CreateCategoryButtons();
}

void QuizGameUI::CreateCategoryButtons() {
    const auto& categories = quizManager->QuizData();
    for (std::size_t i = 0; i < categories.size(); ++i) {
        Object* copy = categoryBtnTemplate->Owner().CopyUnder(*scrollHolder);
        auto* categoryButton = copy->GetComponent<CategoryBtnScript>();
        categoryButton->SetButton(categories[i]->categoryName,
                                  static_cast<int>(categories[i]->questions.size()));
        const int index = static_cast<int>(i);
        categoryButton->Btn()->AddClickHandler([self = Ref<QuizGameUI>(this), index] {
            if (!self) return;
            // The name is read at the click, from the category itself.
            const auto& category = self->quizManager->QuizData()[static_cast<std::size_t>(index)];
            self->CategoryBtn(index, category->categoryName);
        });
    }
}

void QuizGameUI::CategoryBtn(int index, const Text& category) {
    ended = false;
    quizManager->StartGame(index, category);
    mainMenu->Hide();
    gamePanel->Show();
}

void QuizGameUI::SetQuestion(const Question& shown) {
    StopReading();
    question = shown;
    Object& imagePiece = questionImg->Owner();
    Object& videoPiece = questionVideo->Owner();
    Object& audioPiece = questionAudio->Owner();
    // The holders are the pieces' parents; they may be one piece.
    Object* imageHolder = imagePiece.Parent();
    Object* videoHolder = videoPiece.Parent();
    switch (question.questionType) {
        case QuestionType::TEXT:
            imageHolder->Hide();
            break;
        case QuestionType::IMAGE:
            imageHolder->Show();
            videoPiece.Hide();
            imagePiece.Show();
            audioPiece.Hide();
            questionImg->SetPicture(question.questionImage);
            break;
        case QuestionType::AUDIO:
            videoHolder->Show();
            videoPiece.Hide();
            imagePiece.Hide();
            audioPiece.Show();
            audioLength = static_cast<float>(Rt().Audio().ClipSeconds(question.audioClip));
            StartRoutine(PlayAudio());
            break;
        case QuestionType::VIDEO:
            videoHolder->Show();
            videoPiece.Show();
            imagePiece.Hide();
            audioPiece.Hide();
            questionVideo->SetClip(question.videoClip);
            if (!ended) questionVideo->Play();
            break;
        default:  // a type outside the four media touches no piece
            break;
    }
    questionInfoText->SetText(question.questionInfo);
    const std::vector<Text> shuffled = ShuffleList::ShuffleListItems(question.options, Random());
    for (std::size_t k = 0; k < options.size(); ++k) {
        Object& button = options[k]->Owner();
        button.GetComponentInChildren<Label>()->SetText(shuffled[k]);
        button.SetName(ButtonName(shuffled[k]));
        options[k]->ButtonImage()->SetColor(normalCol);
    }
    answered = false;
}

Routine QuizGameUI::PlayAudio() {
    if (ended || question.questionType != QuestionType::AUDIO) co_return;
    questionAudio->PlayOneShot(question.audioClip);
    co_await Seconds(audioLength + PauseAfterClip);
    // The next round looks again at the question shown by then; that is how the repeat stops.
    StartRoutine(PlayAudio());
}

void QuizGameUI::OnClick(Button& btn) {
    if (quizManager->GameStatus() != GameStatus::PLAYING || quizManager->Paused() || answered)
        return;
    answered = true;
    StopReading();
    // The answer is the text the player saw on the button: its name may differ (see ButtonName).
    // Answer first: a game that ends here shows its game-over piece before the button changes.
    if (quizManager->Answer(btn.Owner().GetComponentInChildren<Label>()->GetText()))
        StartRoutine(BlinkImg(btn.ButtonImage()));
    else
        btn.ButtonImage()->SetColor(wrongCol);
}

Routine QuizGameUI::BlinkImg(Ref<Image> img) {
    for (int cycle = 0; cycle < 2; ++cycle) {
        img->SetColor(White);
        co_await Seconds(BlinkSeconds);
        if (!img) co_return;
        img->SetColor(correctCol);
        co_await Seconds(BlinkSeconds);
        if (!img) co_return;
    }
}

void QuizGameUI::ReduceLife(int remainingLife) {
    if (remainingLife < 0 || static_cast<std::size_t>(remainingLife) >= lifeImageList.size())
        return;
    lifeImageList[static_cast<std::size_t>(remainingLife)]->SetColor(Red);
}

void QuizGameUI::RestryButton() {
    Scenes().LoadScene(Scenes().ActiveSceneIndex());
}

void QuizGameUI::ReadAloud() {
    if (!readAloudAudio || !readAloudClips || ended || answered || quizManager->Paused()) return;
    // Pressed again, it starts over from the question.
    StopReading();
    StartRoutine(ReadQuestion(readingRound));
}

Routine QuizGameUI::ReadQuestion(int round) {
    // Step 0 is the question, step k the option on button k.
    for (std::size_t step = 0; step <= options.size(); ++step) {
        Ref<Image> button = step == 0 ? nullptr : options[step - 1]->ButtonImage();
        const Text text =
            step == 0 ? question.questionInfo
                      : options[step - 1]->Owner().GetComponentInChildren<Label>()->GetText();
        const AssetPath* clip = readAloudClips->ClipFor(text);
        if (clip == nullptr) continue;
        if (button) {
            litOption = button;
            button->SetColor(readingCol);
        }
        readAloudAudio->SetClip(*clip);
        readAloudAudio->Play();
        co_await Seconds(readAloudAudio->ClipLength() + PauseBetweenReadings);
        if (round != readingRound) co_return;
        if (litOption) litOption->SetColor(normalCol);
        litOption = nullptr;
    }
}

void QuizGameUI::StopReading() {
    ++readingRound;
    if (litOption) litOption->SetColor(normalCol);
    litOption = nullptr;
    if (readAloudAudio) readAloudAudio->Stop();
}

void QuizGameUI::StopQuestion() {
    ended = true;
    StopReading();
    questionAudio->Stop();
    questionVideo->Stop();
}

Result<void> QuizGameUI::CheckScene() const {
    Result<void> checked;
    if (lifeImageList.size() < MinimumLives)
        checked.AddError("lifeImageList holds " + std::to_string(lifeImageList.size()) +
                         " images; the screen needs at least " + std::to_string(MinimumLives));
    for (const auto& option : options) {
        if (option->ButtonImage() == nullptr)
            checked.AddError("option button " + Quoted(option->Owner().Path()) +
                             " has no image to colour");
        if (option->Owner().GetComponentInChildren<Label>() == nullptr)
            checked.AddError("option button " + Quoted(option->Owner().Path()) +
                             " has no label to show its option");
    }
    // A table that failed to read has said so already; only one left out is reported here.
    if (readAloudAudio && readAloudClips.path.empty())
        checked.AddError("readAloudAudio is given, but no readAloudClips to play on it");
    if (!readAloudClips.path.empty() && !readAloudAudio)
        checked.AddError("readAloudClips is given, but no readAloudAudio to play them on");
    if (!quizManager) return checked;
    // Each shuffle fills every button, so every question needs an option per button.
    for (const auto& category : quizManager->QuizData()) {
        if (!category) continue;
        const std::string name = ToUtf8(category->categoryName);
        for (std::size_t i = 0; i < category->questions.size(); ++i) {
            const Question& each = category->questions[i];
            if (each.options.size() < options.size())
                checked.AddError(category.path + ": " +
                                 QuestionWhere(name, i + 1, ToUtf8(each.questionInfo)) + ": " +
                                 std::to_string(each.options.size()) + " options for " +
                                 std::to_string(options.size()) + " option buttons");
            if (!readAloudClips) continue;
            // The speaker reads every text the question shows, so each needs its clip.
            std::vector<Text> texts{each.questionInfo};
            texts.insert(texts.end(), each.options.begin(), each.options.end());
            for (const Text& text : texts)
                if (readAloudClips->ClipFor(text) == nullptr)
                    checked.AddError(category.path + ": " +
                                     QuestionWhere(name, i + 1, ToUtf8(each.questionInfo)) + ": " +
                                     readAloudClips.path + " has no clip that reads " +
                                     Quoted(ToUtf8(text)));
        }
    }
    return checked;
}

}  // namespace arbook
