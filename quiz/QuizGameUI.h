#pragma once
// The quiz screen: a menu of category buttons, then each question with its medium and its
// options in a fresh order, right/wrong feedback on the chosen button, the lives, and a restart
// that reloads the scene.

#include <string>
#include <string_view>
#include <vector>

#include "core/Audio.h"
#include "core/Object.h"
#include "core/Reflection.h"
#include "core/Video.h"
#include "core/Widgets.h"
#include "quiz/Question.h"
#include "quiz/ReadAloudClips.h"

namespace arbook {

class CategoryBtnScript;
class QuizManager;

class QuizGameUI final : public Component {
  public:
    static constexpr std::string_view TypeName = "QuizGameUI";
    static void Register(TypeBuilder<QuizGameUI>& type);

    void SetQuestion(const Question& shown);
    // remainingLife is the position in lifeImageList of the life just lost.
    void ReduceLife(int remainingLife);
    void RestryButton();
    // Reads the question shown aloud, then its options in the order of their buttons, each
    // button lit while its option is read. Bound to the speaker button.
    void ReadAloud();
    // The game is over: the question's sound, video and reading stop, and a question shown after
    // this starts none of them until the next game.
    void StopQuestion();

    Label* TimerText() const { return timerText.Get(); }
    Label* ScoreText() const { return scoreText.Get(); }
    Object* GameOverPanel() const { return gameOverPanel.Get(); }

    Result<void> CheckScene() const override;

  private:
    static constexpr int MinimumLives = 3;

    void Start() override;
    void CreateCategoryButtons();
    void CategoryBtn(int index, const Text& category);
    void OnClick(Button& btn);
    Routine PlayAudio();
    Routine BlinkImg(Ref<Image> img);
    Routine ReadQuestion(int round);
    void StopReading();

    Ref<QuizManager> quizManager;
    Ref<CategoryBtnScript> categoryBtnTemplate;
    Ref<Object> scrollHolder;
    Ref<Label> scoreText;
    Ref<Label> timerText;
    std::vector<Ref<Image>> lifeImageList;
    Ref<Object> gameOverPanel;
    Ref<Object> mainMenu;
    Ref<Object> gamePanel;
    Color correctCol;
    Color wrongCol;
    Color normalCol;
    Ref<Image> questionImg;
    Ref<VideoPlayer> questionVideo;
    Ref<AudioSource> questionAudio;
    Ref<Label> questionInfoText;
    std::vector<Ref<Button>> options;
    Ref<AudioSource> readAloudAudio;
    DataRef<ReadAloudClips> readAloudClips;
    Color readingCol{1, 0.9f, 0.55f, 1};
    // Run-time state, not scene data.
    float audioLength = 0;
    Question question;
    bool answered = false;
    bool ended = false;
    int readingRound = 0;  // a reading goes on only while no later one started or it was stopped
    Ref<Image> litOption;  // the option button lit while its option is read
};

}  // namespace arbook
