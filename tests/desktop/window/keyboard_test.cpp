// The window by the keyboard alone: Tab round every control in reading order, the focus ring on
// whatever has the focus, Space and Enter pressing only as a key goes down, and a new screen that
// takes no key in its first half second.

#include <QKeyEvent>

#include "core/Audio.h"
#include "core/InputField.h"
#include "core/SceneGraph.h"
#include "engine/audio/SoundPreferences.h"
#include "tests/desktop/window/WindowTest.h"

namespace arbook {
namespace {

using namespace test;
using Control = SoundControls::Control;

// The ring's blue (FocusRing.cpp).
constexpr Rgb kRing{20, 90, 220};

class KeyboardTest : public WindowTest {
  protected:
    // A key as the desktop sends it: going down, or a repeat of one held down.
    void Down(Qt::Key key, bool repeat = false) { Send(QEvent::KeyPress, key, repeat); }
    void Up(Qt::Key key, bool repeat = false) { Send(QEvent::KeyRelease, key, repeat); }
    void Tap(Qt::Key key) {
        Down(key);
        Up(key);
        Frames(2);
    }
    void Tab(int times = 1) {
        for (int i = 0; i < times; ++i) QTest::keyClick(window_.get(), Qt::Key_Tab);
    }
    void BackTab() { QTest::keyClick(window_.get(), Qt::Key_Backtab); }
    // A screen's first half second passes.
    void Settle() { Frames(31); }

    // What has the focus, by name: the scene's control's object, or the window's own control.
    std::string Focused() const {
        return window_->Focused() ? NameOf(*window_->Focused()) : std::string("none");
    }
    static std::string NameOf(const FocusTarget& target) {
        switch (target.kind) {
            case FocusTarget::Kind::Button:
                return ToUtf8(target.button.Get()->Owner().Name());
            case FocusTarget::Kind::Field:
                return ToUtf8(target.field.Get()->Owner().Name());
            case FocusTarget::Kind::Print:
                return ToUtf8(target.print.Get()->Owner().Name());
            case FocusTarget::Kind::PageControl:
                return "page away";
            case FocusTarget::Kind::NextPage:
                return "next page";
            case FocusTarget::Kind::Sound:
                return "sound " + std::to_string(static_cast<int>(target.sound));
        }
        return {};
    }
    // Tab until the focus is on `name`; false when it came round without.
    bool TabTo(const std::string& name) {
        for (std::size_t i = 0; i <= window_->InReach().size(); ++i) {
            if (Focused() == name) return true;
            Tab();
        }
        return Focused() == name;
    }
    // The share of the ring's blue just around where the focus is drawn.
    double RingAroundFocus() const {
        if (!window_->Focused()) return 0;
        return Share(window_->Shown(), window_->Focused()->rect.adjusted(-8, -8, 8, 8), kRing, 30);
    }
    std::string Scene() const { return ToUtf8(app_->GetEngine().Scenes().ActiveSceneName()); }

  private:
    void Send(QEvent::Type type, Qt::Key key, bool repeat) {
        const QString text = key == Qt::Key_Space ? " " : key == Qt::Key_Return ? "\r" : "";
        QKeyEvent event(type, key, Qt::NoModifier, text, repeat);
        QApplication::sendEvent(window_.get(), &event);
    }
};

TEST_F(KeyboardTest, TabGoesRoundEveryControlOfAnArPageInReadingOrderEachWithItsRing) {
    Bundle bundle;
    StartIn(bundle, "ARSceneEnglish");
    Open(bundle.Path());
    CloseHelp();
    app_->Sound().SetCaptionsOn(false);  // so that no caption band changes the picture
    Settle();
    ASSERT_EQ(Focused(), "none") << "the mouse closed the help: no focus it did not ask for";
    const QImage unfocused = window_->Shown();

    // The speaker in the top corner, the page's printed buttons row by row as the page prints
    // them, the controls under the page, then the screen's own buttons.
    const std::vector<std::string> reading = {
        "sound 0",         "FrontalLobeButton",  "MandibleButton",  "OccipitalLobeButton",
        "MaxillaryButton", "ParietalLobeButton", "NasalBoneButton", "TemporalLobeButton",
        "page away",       "next page",          "TellUsButton",    "BackButton",
        "HomeButton",      "QuitButton"};
    std::vector<std::string> visited;
    for (std::size_t i = 0; i < reading.size(); ++i) {
        Tab();
        visited.push_back(Focused());
        SCOPED_TRACE(visited.back());
        const QRectF around = window_->Focused()->rect.adjusted(-8, -8, 8, 8);
        EXPECT_GT(RingAroundFocus() - Share(unfocused, around, kRing, 30), 0.03)
            << "its ring shows";
    }
    EXPECT_EQ(visited, reading);
    Tab();
    EXPECT_EQ(Focused(), "sound 0") << "round again from the top";
    BackTab();
    EXPECT_EQ(Focused(), "QuitButton");
    BackTab();
    EXPECT_EQ(Focused(), "HomeButton");
}

TEST_F(KeyboardTest, SpaceOrEnterCoversAFocusedPrintedButtonUntilTheKeyComesUpAndWorksThePage) {
    Bundle bundle;
    StartIn(bundle, "ARSceneEnglish");
    Open(bundle.Path());
    CloseHelp();
    Settle();
    auto* print = Find("SkullPage/Buttons/MandibleButton")->GetComponent<VirtualButton>();
    int presses = 0, releases = 0;
    print->AddPressHandler([&presses](VirtualButton&) { ++presses; });
    print->AddReleaseHandler([&releases](VirtualButton&) { ++releases; });
    ASSERT_TRUE(TabTo("MandibleButton"));

    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Space ? "space" : "enter");
        const int pressed = presses;
        // Held for a second, repeats and all: one press, covered all the time, as under a finger.
        Down(key);
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            ASSERT_TRUE(print->IsPressed()) << "frame " << i;
            Up(key, true);
            Down(key, true);
        }
        EXPECT_EQ(presses, pressed + 1);
        EXPECT_TRUE(Shown("SkullPage/Skull/Mandible"));
        EXPECT_FALSE(Shown("SkullPage/Skull/FrontalLobe")) << "only the jaw";
        Up(key);
        Frames(2);
        EXPECT_FALSE(print->IsPressed());
        EXPECT_EQ(releases, presses);
        EXPECT_TRUE(Shown("SkullPage/Skull/FrontalLobe"));
    }

    // Moving on while the key is down lets the printed button go.
    Down(Qt::Key_Space);
    Frames(2);
    ASSERT_TRUE(print->IsPressed());
    Tab();
    Frames(2);
    EXPECT_FALSE(print->IsPressed());
    Up(Qt::Key_Space);

    // The control under the page takes the page away and puts it back.
    auto* page = Find("SkullPage")->GetComponent<ImageTarget>();
    ASSERT_TRUE(TabTo("page away"));
    Tap(Qt::Key_Space);
    EXPECT_EQ(page->Status(), TargetStatus::NoPose);
    EXPECT_EQ(Focused(), "page away") << "the control stays, its text changed";
    EXPECT_GT(RingAroundFocus(), 0.03);
    Tap(Qt::Key_Return);
    EXPECT_EQ(page->Status(), TargetStatus::Tracked);
}

TEST_F(KeyboardTest, HeldSpaceMakesOnePressAndANewScreenShowsItsFocusAndTakesNoKeyForHalfASecond) {
    Bundle bundle;
    StartIn(bundle, "AnaARSceneEnglish");
    Open(bundle.Path());
    // The help's button is the only control in reach while the help lies over the page.
    Tab(2);
    ASSERT_EQ(Focused(), "GotItButton");
    EXPECT_GT(RingAroundFocus(), 0.03);
    Tap(Qt::Key_Space);
    EXPECT_TRUE(Shown("Canvas/Help")) << "the screen is too new for a key";
    Settle();
    Tap(Qt::Key_Space);
    ASSERT_FALSE(Shown("Canvas/Help"));
    // The focus went with the help: to the screen's first control, where it shows.
    EXPECT_EQ(Focused(), "FundusButton");
    EXPECT_GT(RingAroundFocus(), 0.03);

    // Space held on Back: the one press goes back to the book, and the repeats go nowhere.
    ASSERT_TRUE(TabTo("BackButton"));
    Down(Qt::Key_Space);
    Frames(1);
    ASSERT_EQ(Scene(), "AnaLanguageSelection");
    // The new screen's first control has the focus, ringed, from its first picture on.
    EXPECT_EQ(Focused(), "ARSceneEnglishButton");
    EXPECT_GT(RingAroundFocus(), 0.03);
    for (int i = 0; i < 90; ++i) {
        Up(Qt::Key_Space, true);
        Down(Qt::Key_Space, true);
        Frames(1);
    }
    Up(Qt::Key_Space);
    Frames(1);
    EXPECT_EQ(Scene(), "AnaLanguageSelection") << "a held key presses once";

    // A key struck in a screen's first half second presses nothing; after it, the focused one.
    app_->GetEngine().Scenes().LoadScene(u"AnaLanguageSelection");
    Frames(10);
    ASSERT_EQ(Focused(), "ARSceneEnglishButton");
    Tap(Qt::Key_Space);
    Tap(Qt::Key_Return);
    EXPECT_EQ(Scene(), "AnaLanguageSelection");
    Frames(20);
    Tap(Qt::Key_Return);
    EXPECT_EQ(Scene(), "AnaARSceneEnglish");

    // The mouse is never held back; a screen it opens has no focus, and the space bar is the
    // app's advance key there, after the same half second.
    Click("Canvas/Help/GotItButton");
    EXPECT_FALSE(Shown("Canvas/Help"));
    EXPECT_EQ(Focused(), "none");
    Tap(Qt::Key_Space);
    EXPECT_EQ(Scene(), "AnaARSceneEnglish");
    Settle();
    Tap(Qt::Key_Space);
    EXPECT_EQ(app_->GetEngine().Scenes().ActiveSceneIndex(), 1) << "the next in the list";
}

TEST_F(KeyboardTest, APanelThatOpensTakesTheFocusAndGivesItBackWhenItCloses) {
    Bundle bundle;
    StartIn(bundle, "ARSceneEnglish");
    Open(bundle.Path());
    CloseHelp();
    Settle();

    // The quit question: its first answer takes the focus; No closes it, back on Quit.
    ASSERT_TRUE(TabTo("QuitButton"));
    Tap(Qt::Key_Space);
    ASSERT_TRUE(Shown("Canvas/QuitPanel"));
    EXPECT_EQ(Focused(), "YesButton");
    EXPECT_GT(RingAroundFocus(), 0.03);
    for (const FocusTarget& target : window_->InReach())
        EXPECT_FALSE(target.kind == FocusTarget::Kind::Print &&
                     Region("Canvas/QuitPanel").contains(target.rect.center()))
            << NameOf(target) << " lies under the question";
    Tab();
    EXPECT_EQ(Focused(), "NoButton");
    Tap(Qt::Key_Space);
    EXPECT_FALSE(Shown("Canvas/QuitPanel"));
    EXPECT_EQ(Focused(), "QuitButton");

    // The sound panel: its controls in reading order, the first focused as it opens; the
    // speaker closes it and keeps the focus.
    BackTab();
    ASSERT_TRUE(TabTo("sound 0"));
    Tap(Qt::Key_Space);
    ASSERT_TRUE(window_->Sound().PanelOpen());
    EXPECT_EQ(Focused(), "sound 1");
    std::vector<std::string> panel{Focused()};
    for (int i = 0; i < 6; ++i) {
        Tab();
        panel.push_back(Focused());
    }
    EXPECT_EQ(panel, (std::vector<std::string>{"sound 1", "sound 2", "sound 3", "sound 4",
                                               "sound 5", "sound 6", "sound 7"}));
    EXPECT_GT(RingAroundFocus(), 0.03);
    Tap(Qt::Key_Space);
    EXPECT_FALSE(app_->Sound().CaptionsOn());
    ASSERT_TRUE(TabTo("sound 1"));
    Tap(Qt::Key_Return);
    EXPECT_TRUE(app_->Sound().Muted(AudioBus::Music));
    BackTab();
    EXPECT_EQ(Focused(), "sound 0");
    Tap(Qt::Key_Space);
    EXPECT_FALSE(window_->Sound().PanelOpen());
    EXPECT_EQ(Focused(), "sound 0");
}

TEST_F(KeyboardTest, AnOverlayTakesTheMousesPressesMeantForWhatLiesUnderIt) {
    Bundle bundle;
    StartIn(bundle, "ARSceneEnglish");
    Open(bundle.Path());
    ASSERT_TRUE(Shown("Canvas/Help"));
    // Back shows faintly through the help, and is out of reach of the mouse as of the keyboard.
    Click("Canvas/BackButton");
    Click(OnPage(SceneRenderer::PageControlRect(0)));
    EXPECT_EQ(Scene(), "ARSceneEnglish");
    EXPECT_TRUE(Shown("Canvas/Help"));
    EXPECT_EQ(Find("SkullPage")->GetComponent<ImageTarget>()->Status(), TargetStatus::Tracked);
    // The help's own button and the speaker over it are not.
    Click(SoundControls::Control::Speaker);
    EXPECT_TRUE(window_->Sound().PanelOpen());
    Click(SoundControls::Control::Speaker);
    CloseHelp();
    Click("Canvas/BackButton");
    EXPECT_EQ(Scene(), "LanguageSelection");
}

TEST_F(KeyboardTest, AFieldThatIsHiddenLosesTheFocusAndTakesNoMoreTyping) {
    Bundle bundle;
    StartIn(bundle, "ARSceneEnglish");
    Open(bundle.Path());
    CloseHelp();
    Click("Canvas/TellUsButton");
    ASSERT_TRUE(Shown("Canvas/FeedbackOverlay"));
    auto* box =
        Find("Canvas/FeedbackOverlay/FeedbackPanel/FeedbackBox")->GetComponent<InputField>();
    Click("Canvas/FeedbackOverlay/FeedbackPanel/FeedbackBox");
    QTest::keyClicks(window_.get(), "ok");
    Frames(1);
    ASSERT_EQ(box->GetText(), u"ok");

    Find("Canvas/FeedbackOverlay")->Hide();
    Frames(1);
    EXPECT_EQ(Focused(), "none");
    QTest::keyClicks(window_.get(), "lost");
    Frames(1);
    EXPECT_EQ(box->GetText(), u"ok") << "nothing goes into a field nobody sees";
}

TEST_F(KeyboardTest, TheFocusBringsAListItemIntoView) {
    Bundle bundle;
    StartIn(bundle, "BookC");
    Open(bundle.Path());
    Settle();
    // The last of the answers lies below the list's edge until the focus reaches it.
    std::vector<std::string> answers;
    Tab();
    while (Focused() != "SendButton" && answers.size() < 40) {
        if (Focused() == "Answer") {
            answers.push_back(Focused());
            const FocusTarget& focused = *window_->Focused();
            ASSERT_NE(focused.list, nullptr);
            EXPECT_TRUE(focused.listRect.contains(focused.whole))
                << "answer " << answers.size() << " shows whole";
            EXPECT_GT(RingAroundFocus(), 0.03) << "answer " << answers.size();
        }
        Tab();
    }
    EXPECT_EQ(answers.size(), 16u);
    // And back up to the first.
    for (std::size_t i = 0; i < answers.size(); ++i) BackTab();
    EXPECT_EQ(Focused(), "Answer");
    EXPECT_TRUE(window_->Focused()->listRect.contains(window_->Focused()->whole));
}

}  // namespace
}  // namespace arbook
