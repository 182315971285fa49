// The window as a person meets it: a real window (under Xvfb where there is no display), real
// mouse, keyboard and input-method events, and what it shows judged by the colours of regions.

#include "tests/desktop/window/WindowTest.h"

namespace arbook {
namespace {

using namespace test;

TEST_F(WindowTest, TheConsentPanelThenAClickOnExploreShowsTheLoginPanel) {
    Open(ARBOOK_CONTENT_DIR);
    ASSERT_TRUE(Shown("Canvas/ConsentPanel"));
    const QRectF explore = Region("Canvas/ConsentPanel/ExploreButton");
    // The button's own colour, with its label's ink in the middle.
    EXPECT_GT(Share(window_->Shown(), explore, {250, 191, 51}), 0.6);
    EXPECT_GT(Ink(window_->Shown(), explore), 0.005);

    // Held down, the button looks pressed; released on it, it clicks.
    QTest::mousePress(window_.get(), Qt::LeftButton, {}, explore.center().toPoint());
    EXPECT_LT(Share(window_->Shown(), explore, {250, 191, 51}), 0.1);
    QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, explore.center().toPoint());
    Frames(2);

    EXPECT_FALSE(Shown("Canvas/ConsentPanel"));
    ASSERT_TRUE(Shown("Canvas/LoginPanel"));
    EXPECT_GT(Share(window_->Shown(), Region("Canvas/LoginPanel/Name"), {240, 240, 245}), 0.5);
    EXPECT_EQ(Share(window_->Shown(), explore.adjusted(10, 10, -10, -10), {250, 191, 51}), 0)
        << "the consent panel's button is gone";
}

TEST_F(WindowTest, AHindiNameThroughTheInputMethodShapesAndRefreshesTheStatusLines) {
    Open(ARBOOK_CONTENT_DIR);
    Click("Canvas/ConsentPanel/ExploreButton");
    ASSERT_TRUE(Shown("Canvas/LoginPanel"));
    auto* name = Find("Canvas/LoginPanel/Name")->GetComponent<InputField>();
    auto* status = Find("Canvas/LoginPanel/NameStatus")->GetComponent<Label>();
    const Text before = status->GetText();
    const QRectF field = Region("Canvas/LoginPanel/Name");
    EXPECT_LT(Ink(window_->Shown(), field.adjusted(8, 8, -8, -8)), 0.002);

    Click(field.center());
    // The input method composes, then commits.
    // Vowel signs, a virama and an anusvara: the name filter keeps every one.
    const QString typed = QString::fromUtf8("प्रिया शर्मा");
    QInputMethodEvent composing(typed.left(3), {});
    QApplication::sendEvent(window_.get(), &composing);
    EXPECT_EQ(name->GetText(), u"") << "what is composed is not typed yet";
    QInputMethodEvent commit;
    commit.setCommitString(typed);
    QApplication::sendEvent(window_.get(), &commit);
    Frames(2);

    EXPECT_EQ(name->GetText(), Text(reinterpret_cast<const char16_t*>(typed.utf16()),
                                    static_cast<std::size_t>(typed.size())));
    EXPECT_NE(status->GetText(), before) << "the name's status line follows what was typed";
    // In both languages, as the bundled form says it, each half kept on one line.
    EXPECT_EQ(status->GetText(), FromUtf8("Valid\u00A0name\u00A0· नाम\u00A0सही\u00A0है"));
    EXPECT_GT(Ink(window_->Shown(), field.adjusted(8, 8, -8, -8)), 0.01);

    // Shaped by the Devanagari font: a conjunct is fewer glyphs than its units, and a vowel
    // sign that stands before its consonant comes first.
    struct Case {
        const char* text;
        int glyphsBelow;
    };
    const Case shaped[] = {{"क्ष", 3}, {"त्र", 3}, {"द्यु", 4}, {"कि", 3}};
    auto glyphs = [](const char* text) {
        QTextLayout layout(QString::fromUtf8(text), WindowFont(48));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const auto runs = layout.glyphRuns();
        EXPECT_EQ(runs.size(), 1);
        EXPECT_EQ(runs.front().rawFont().familyName(), "Noto Sans Devanagari");
        return runs.front().glyphIndexes();
    };
    for (const Case& c : shaped) {
        SCOPED_TRACE(c.text);
        const auto indexes = glyphs(c.text);
        EXPECT_LT(indexes.size(), c.glyphsBelow);
        EXPECT_FALSE(indexes.contains(0)) << "no missing-glyph box";
    }
    EXPECT_NE(glyphs("कि").front(), glyphs("क").front()) << "the i sign goes before ka";
}

TEST_F(WindowTest, KeysAndPasteReachAFieldThroughItsFilterAndTabMovesBetweenFields) {
    Open(ARBOOK_CONTENT_DIR);
    Click("Canvas/ConsentPanel/ExploreButton");
    auto* name = Find("Canvas/LoginPanel/Name")->GetComponent<InputField>();
    auto* mobile = Find("Canvas/LoginPanel/MobileNumber")->GetComponent<InputField>();

    Click("Canvas/LoginPanel/Name");
    QTest::keyClicks(window_.get(), "Asha");
    Frames(1);
    // The caret moves back one: what is typed next enters before the last letter.
    QTest::keyClick(window_.get(), Qt::Key_Left);
    QTest::keyClicks(window_.get(), "r");
    Frames(1);
    EXPECT_EQ(name->GetText(), u"Ashra");
    QTest::keyClick(window_.get(), Qt::Key_Backspace);
    Frames(1);
    EXPECT_EQ(name->GetText(), u"Ashr");

    // Tab moves on to the next field; a paste enters unit by unit through its digits-only filter.
    QTest::keyClick(window_.get(), Qt::Key_Tab);
    QGuiApplication::clipboard()->setText("98a76-54 321x0");
    QTest::keyClick(window_.get(), Qt::Key_V, Qt::ControlModifier);
    Frames(1);
    EXPECT_EQ(mobile->GetText(), u"9876543210");
    EXPECT_EQ(name->GetText(), u"Ashr");
}

TEST_F(WindowTest, AQuizQuestionShowsItsPicture) {
    Bundle bundle;
    // Every category asks only for the picture of a bone: the skull, whose colour fills much of
    // its picture.
    const fs::path bones = bundle.Path() / "quiz/en/bones.json";
    const json original = ReadJson(bones);
    json pictured;
    for (const auto& question : original["questions"])
        if (question.value("questionImage", "") == "quiz/pictures/skull.png") pictured = question;
    ASSERT_FALSE(pictured.is_null());
    for (const auto& file : fs::directory_iterator(bundle.Path() / "quiz/en")) {
        json category = ReadJson(file.path());
        category["questions"] = json::array({pictured});
        WriteJson(file.path(), category);
    }
    Open(bundle.Path());

    window_->Driver().Click(*Find("Canvas/ConsentPanel/ExploreButton")->GetComponent<Button>());
    Frames(1);
    // Through the login and home to the game.
    for (const auto& [path, text] : {std::pair{"Canvas/LoginPanel/Name", u"Asha"},
                                     {"Canvas/LoginPanel/MobileNumber", u"9876543210"},
                                     {"Canvas/LoginPanel/City", u"Pune"}})
        window_->Driver().Type(*Find(path)->GetComponent<InputField>(), text, 0);
    Frames(1);
    Click("Canvas/LoginPanel/ProceedButton");
    Click("Canvas/DefaultBook");
    Click("Canvas/GameSceneEnglishButton");
    Click("Canvas/MainMenu/Categories/CategoryButton#2");
    Frames(60);
    ASSERT_TRUE(Shown("Canvas/GamePanel/Media/Picture"))
        << ToUtf8(app_->GetEngine().Scenes().ActiveSceneName());

    // The bone's own colour, from the middle of the picture, fills much of the picture's place.
    const QRectF picture = Region("Canvas/GamePanel/Media/Picture");
    const QImage source(QString::fromStdString(
        (bundle.Path() / pictured["questionImage"].get<std::string>()).string()));
    const QColor bone = source.pixelColor(source.width() / 2, source.height() / 2);
    ASSERT_EQ(bone.alpha(), 255);
    EXPECT_GT(Share(window_->Shown(), picture, {bone.red(), bone.green(), bone.blue()}, 3), 0.1);
    EXPECT_EQ(Share(window_->Shown(), Region("Canvas/GamePanel/Question"),
                    {bone.red(), bone.green(), bone.blue()}, 3),
              0)
        << "the bone's colour is the picture's own";
}

TEST_F(WindowTest, EachWrongAnswerTurnsALifeRed) {
    Bundle bundle;
    // Every question of every category is one with a known answer.
    const json original = ReadJson(bundle.Path() / "quiz/en/body-parts.json");
    json known;
    for (const auto& question : original["questions"])
        if (question["questionType"] == "TEXT") known = question;
    const std::string right = known["correctAns"];
    std::vector<std::string> wrong;
    for (const auto& option : known["options"])
        if (option != right) wrong.push_back(option);
    for (const auto& file : fs::directory_iterator(bundle.Path() / "quiz/en")) {
        json category = ReadJson(file.path());
        category["questions"] = json::array({known, known, known});
        WriteJson(file.path(), category);
    }
    StartIn(bundle, "GameSceneEnglish");
    Open(bundle.Path());
    Click("Canvas/MainMenu/Categories/CategoryButton#1");
    Frames(2);
    ASSERT_TRUE(Shown("Canvas/GamePanel"));

    // The lives are pictures of a heart; the quiz colours a lost one red over the picture.
    auto redLives = [&] {
        int red = 0;
        for (const char* life : {"Life1", "Life2", "Life3"})
            if (Share(window_->Shown(), Region(std::string("Canvas/GamePanel/Lives/") + life),
                      {255, 0, 0}, 40) > 0.2)
                ++red;
        return red;
    };
    EXPECT_EQ(redLives(), 0);
    for (int lost = 1; lost <= 2; ++lost) {
        SCOPED_TRACE(testing::Message() << "wrong answer " << lost);
        Click("Canvas/GamePanel/Options/" + wrong[static_cast<std::size_t>(lost)]);
        EXPECT_EQ(redLives(), lost);
        Frames(60);  // on to the next question
    }
}

TEST_F(WindowTest, APressOnAPrintedButtonLeavesOnlyItsPieceAndTheReleaseBringsTheModelBack) {
    Bundle bundle;
    // The skull page first; its model stands on the skull object, drawn in 3D.
    StartIn(bundle, "ARSceneEnglish");
    Open(bundle.Path());
    ASSERT_TRUE(window_->Pages().InThreeD()) << "Mesa's renderer gives the window its 3D page";
    CloseHelp();
    // The narrations' captions change with each press; the model is measured without them.
    app_->Sound().SetCaptionsOn(false);
    Frames(1);

    // The page is there when the scene opens, with the whole model on it. The page's picture is
    // as colourful as the model, so the model is what the page shows more than without its pieces.
    auto* page = Find("SkullPage")->GetComponent<ImageTarget>();
    ASSERT_EQ(page->Status(), TargetStatus::Tracked);
    const QRect sheet = SheetOf(*page).toAlignedRect();
    const QImage whole = window_->Shown().copy(sheet);
    Object& skull = *Find("SkullPage/Skull");
    for (std::size_t i = 0; i < skull.ChildCount(); ++i) skull.Child(i).Hide();
    Frames(1);
    const QImage bare = window_->Shown().copy(sheet);
    for (std::size_t i = 0; i < skull.ChildCount(); ++i) skull.Child(i).Show();
    Frames(1);
    const double wholeModel = Differing(whole, bare);
    EXPECT_GT(wholeModel, 0.05) << "the skull stands on the page";
    EXPECT_EQ(Differing(window_->Shown().copy(sheet), whole), 0) << "drawn again the same";

    // Pressing the printed mandible button: only the jaw, and its narration.
    const char* pieces[] = {"FrontalLobe", "Mandible", "NasalBone", "TemporalLobe"};
    auto* print = Find("SkullPage/Buttons/MandibleButton")->GetComponent<VirtualButton>();
    const QPointF at = PrintAt(*page, *print);
    QTest::mousePress(window_.get(), Qt::LeftButton, {}, at.toPoint());
    Frames(2);
    EXPECT_TRUE(print->IsPressed());
    for (const char* piece : pieces)
        EXPECT_EQ(Shown(std::string("SkullPage/Skull/") + piece), std::string(piece) == "Mandible")
            << piece;
    EXPECT_TRUE(
        Find("Narrations/SkullPage/MandibleAudio")->GetComponent<AudioSource>()->IsPlaying());
    const double jaw = Differing(window_->Shown().copy(sheet), bare);
    EXPECT_GT(jaw, 0.005) << "the jaw is drawn";
    EXPECT_LT(jaw, wholeModel / 2) << "the other bones are gone";

    // The release brings the whole model back, drawn as before.
    QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, at.toPoint());
    Frames(2);
    EXPECT_FALSE(print->IsPressed());
    for (const char* piece : pieces) EXPECT_TRUE(Shown(std::string("SkullPage/Skull/") + piece));
    EXPECT_NEAR(Differing(window_->Shown().copy(sheet), bare), wholeModel, 0.002);

    // The page taken away shows nothing of the model, nor of the page; brought back, the model
    // returns.
    const QRectF control = OnPage(SceneRenderer::PageControlRect(0));
    Click(control.center());
    EXPECT_EQ(page->Status(), TargetStatus::NoPose);
    EXPECT_LT(Colourful(window_->Shown().copy(sheet)), 0.001);
    Click(control.center());
    EXPECT_EQ(page->Status(), TargetStatus::Tracked);
    EXPECT_GT(Differing(window_->Shown().copy(sheet), bare), wholeModel / 2);
}

TEST_F(WindowTest, TheSoundPanelSetsMutesVolumesAndCaptionsAndTheDataFolderKeepsThem) {
    using Control = SoundControls::Control;
    Open(ARBOOK_CONTENT_DIR, QAudioDevice(), AsIfHeard);
    // Home plays the theme, on the music bus.
    app_->GetEngine().Scenes().LoadScene(u"HomePage");
    Frames(2);
    Mixer& mixer = app_->Audio().Mix();
    EXPECT_GT(LoudestOnceSounding(mixer), 0.01f) << "the theme plays";

    const QRectF panel = OnPage(SoundControls::PanelRect());
    EXPECT_GT(Dark(window_->Shown(), OnPage(SoundControls::Rect(Control::Speaker))), 0.3);
    EXPECT_LT(Dark(window_->Shown(), panel), 0.1);
    Click(Control::Speaker);
    ASSERT_TRUE(window_->Sound().PanelOpen());
    EXPECT_GT(Dark(window_->Shown(), panel), 0.3);

    // Each press, and the settings it leaves.
    SoundPreferences& sound = app_->Sound();
    struct Case {
        Control press;
        int music, narration;
        bool musicMuted, narrationMuted, captions;
    };
    const Case presses[] = {
        {Control::MusicMute, 100, 100, true, false, true},
        {Control::MusicSofter, 90, 100, true, false, true},
        {Control::MusicSofter, 80, 100, true, false, true},
        {Control::NarrationLouder, 80, 100, true, false, true},  // already at the top
        {Control::NarrationSofter, 80, 90, true, false, true},
        {Control::NarrationMute, 80, 90, true, true, true},
        {Control::NarrationMute, 80, 90, true, false, true},
        {Control::MusicLouder, 90, 90, true, false, true},
        {Control::Captions, 90, 90, true, false, false},
    };
    for (const Case& c : presses) {
        SCOPED_TRACE(testing::Message() << "press " << (&c - presses));
        Click(c.press);
        EXPECT_EQ(sound.Volume(AudioBus::Music), c.music);
        EXPECT_EQ(sound.Volume(AudioBus::Narration), c.narration);
        EXPECT_EQ(sound.Muted(AudioBus::Music), c.musicMuted);
        EXPECT_EQ(sound.Muted(AudioBus::Narration), c.narrationMuted);
        EXPECT_EQ(sound.CaptionsOn(), c.captions);
        EXPECT_TRUE(window_->Sound().PanelOpen());
    }
    // The mixer has it: past the mute's ramp, the theme is silent.
    Loudest(mixer, 4800);
    EXPECT_EQ(Loudest(mixer, 4800), 0.f) << "the music is muted";

    // The panel takes a press from the book button under it.
    // Below the panel's controls, over the second book.
    const QPointF onPanel(panel.center().x(), panel.bottom() - 3);
    ASSERT_TRUE(Region("Canvas/AnaBook").contains(onPanel));
    Click(onPanel);
    Frames(2);
    EXPECT_EQ(ToUtf8(app_->GetEngine().Scenes().ActiveSceneName()), "HomePage");
    // The same button closes the panel.
    Click(Control::Speaker);
    EXPECT_FALSE(window_->Sound().PanelOpen());
    EXPECT_LT(Dark(window_->Shown(), panel), 0.1);

    // Without a device, one line says so.
    std::ifstream log(data_.Path() / "arbook.log");
    int audioLines = 0;
    for (std::string line; std::getline(log, line);)
        audioLines += line.find("audio:") != std::string::npos ? 1 : 0;
    EXPECT_EQ(audioLines, 1);

    // A new start on the same data folder keeps all of it, and the theme starts muted.
    window_.reset();
    app_.reset();
    Open(ARBOOK_CONTENT_DIR, QAudioDevice(), AsIfHeard);
    EXPECT_TRUE(app_->Sound().Muted(AudioBus::Music));
    EXPECT_FALSE(app_->Sound().Muted(AudioBus::Narration));
    EXPECT_EQ(app_->Sound().Volume(AudioBus::Music), 90);
    EXPECT_EQ(app_->Sound().Volume(AudioBus::Narration), 90);
    EXPECT_FALSE(app_->Sound().CaptionsOn());
    app_->GetEngine().Scenes().LoadScene(u"HomePage");
    Frames(2);
    EXPECT_EQ(Loudest(app_->Audio().Mix(), 4800), 0.f);
}

TEST_F(WindowTest, APlayingNarrationShowsItsCaptionAboveThePageWhileCaptionsAreOnAndNoPanelIsOver) {
    using Control = SoundControls::Control;
    Bundle bundle;
    StartIn(bundle, "ARSceneEnglish");
    Open(bundle.Path(), QAudioDevice());
    CloseHelp();
    // The silent clock catches up with the start; from here on only the test renders the mixer.
    QCoreApplication::processEvents();
    Mixer& mixer = app_->Audio().Mix();
    app_->Sound().SetMuted(AudioBus::Music, true);  // so that what sounds is the narration
    const AudioSource& narration =
        *Find("Narrations/SkullPage/FrontalLobeAudio")->GetComponent<AudioSource>();
    const QPointF print =
        PrintAt(*Find("SkullPage")->GetComponent<ImageTarget>(),
                *Find("SkullPage/Buttons/FrontalLobeButton")->GetComponent<VirtualButton>());
    const QRectF sheet = SheetOf(*Find("SkullPage")->GetComponent<ImageTarget>());
    // Between the page's hint and the page.
    const QRectF abovePage(40, sheet.top() - 20, window_->width() - 80, 16);
    // Held down, the printed button plays its narration into the mixer.
    auto hold = [&] {
        QTest::mousePress(window_.get(), Qt::LeftButton, {}, print.toPoint());
        Frames(2);
        ASSERT_TRUE(narration.IsPlaying());
        EXPECT_GT(Loudest(mixer, 4800), 0.01f) << "the narration sounds";
        EXPECT_EQ(app_->Audio().PlayingNarration(), narration.Clip().path);
        Frames(1);
    };
    // Released, it stops and the organ's own narration follows.
    auto release = [&] {
        QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, print.toPoint());
        Frames(2);
        EXPECT_FALSE(narration.IsPlaying());
    };
    auto switchCaptions = [&] {
        Click(Control::Speaker);
        Click(Control::Captions);
        Click(Control::Speaker);
    };

    // Captions off: the narration plays without a band.
    switchCaptions();
    ASSERT_FALSE(app_->Sound().CaptionsOn());
    hold();
    EXPECT_TRUE(window_->Sound().CaptionBand().isEmpty());
    EXPECT_LT(Dark(window_->Shown(), abovePage), 0.1);
    release();

    // Captions on: its text, wrapped in a dark band above the page, over the page's hint: clear of
    // the page, its model and the page controls.
    switchCaptions();
    ASSERT_NE(app_->Narrations().TextOf(narration.Clip().path), nullptr);
    hold();
    const QRectF band = window_->Sound().CaptionBand();
    ASSERT_FALSE(band.isEmpty());
    const float scale = FitCanvas(540, 960).scale;
    EXPECT_GT(band.height(), 2 * 44 * scale) << "more than one line";
    EXPECT_LE(band.bottom(), sheet.top() + 1);
    EXPECT_GE(band.top(), 0);
    EXPECT_FALSE(band.intersects(sheet.adjusted(0, 2, 0, 0)));
    EXPECT_GT(Dark(window_->Shown(), abovePage), 0.5);
    EXPECT_GT(Dark(window_->Shown(), band), 0.5);
    EXPECT_GT(Share(window_->Shown(), band, {255, 255, 255}, 40), 0.02) << "white text";

    // A panel over the screen (the question to quit) hides the band; gone, the band is back.
    Click("Canvas/QuitButton");
    ASSERT_TRUE(Shown("Canvas/QuitPanel"));
    EXPECT_TRUE(window_->Sound().CaptionBand().isEmpty());
    EXPECT_LT(Dark(window_->Shown(), abovePage), 0.1);
    Click("Canvas/QuitPanel/NoButton");
    ASSERT_FALSE(Shown("Canvas/QuitPanel"));
    EXPECT_EQ(window_->Sound().CaptionBand(), band);

    // The organ's narration takes its place, caption and all; when it ends, so does the band.
    release();
    const AudioSource& organ = *Find("Narrations/SkullPage/MainAudio")->GetComponent<AudioSource>();
    ASSERT_TRUE(organ.IsPlaying());
    Loudest(mixer, 4800);
    EXPECT_EQ(app_->Audio().PlayingNarration(), organ.Clip().path);
    Frames(1);
    EXPECT_FALSE(window_->Sound().CaptionBand().isEmpty());
    Loudest(mixer, static_cast<std::size_t>((organ.ClipLength() + 0.2) * mixer.Format().rate));
    EXPECT_TRUE(app_->Audio().PlayingNarration().empty());
    Frames(1);
    EXPECT_TRUE(window_->Sound().CaptionBand().isEmpty());
    EXPECT_LT(Dark(window_->Shown(), band), 0.1);
}

// On an AR page a caption covers the page's hint whole, however short (no line of the hint peeks
// out above its words), and however long it keeps its words clear of the speaker button.
TEST_F(WindowTest, ACaptionCoversThePagesHintAndKeepsClearOfTheSpeakerButton) {
    struct Case {
        std::string_view button, clip, text;
    };
    const Case kCases[] = {
        {"FrontalLobeButton", "audio/en/skull/FrontalLobeAudio.wav", "Your forehead."},
        {"OccipitalLobeButton", "audio/en/skull/OccipitalLobeAudio.wav",
         "This is a caption long enough to take five lines or more, so that its band reaches up "
         "past the title to the row of the speaker button at the top of the window, and then "
         "some more words to be sure of it, and a few more after those."},
    };
    Bundle bundle;
    StartIn(bundle, "ARSceneEnglish");
    // The bundle's narration texts are a hard link: a file of the test's own takes their place.
    const fs::path texts = bundle.Path() / "narrations.tsv";
    std::stringstream lines;
    lines << std::ifstream(texts).rdbuf();
    fs::remove(texts);
    std::ofstream rewritten(texts);
    for (std::string line; std::getline(lines, line);) {
        for (const Case& c : kCases)
            if (line.starts_with(std::string(c.clip) + "\t"))
                line = line.substr(0, line.rfind('\t')) + "\t" + std::string(c.text);
        rewritten << line << '\n';
    }
    rewritten.close();
    Open(bundle.Path(), QAudioDevice());
    CloseHelp();
    ASSERT_TRUE(app_->Sound().CaptionsOn());
    QCoreApplication::processEvents();
    using Control = SoundControls::Control;
    const ImageTarget& page = *Find("SkullPage")->GetComponent<ImageTarget>();
    const QRectF hint = Region("Canvas/Hint");
    const QRectF speaker = OnPage(SoundControls::Rect(Control::Speaker));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.button);
        const QPointF print = PrintAt(
            page,
            *Find("SkullPage/Buttons/" + std::string(c.button))->GetComponent<VirtualButton>());
        QTest::mousePress(window_.get(), Qt::LeftButton, {}, print.toPoint());
        Frames(2);
        Loudest(app_->Audio().Mix(), 4800);
        Frames(1);
        const QRectF band = window_->Sound().CaptionBand();
        ASSERT_FALSE(band.isEmpty());
        EXPECT_LE(band.top(), hint.top() + 1);
        EXPECT_LE(band.bottom(), SheetOf(page).top() + 1);
        EXPECT_FALSE(window_->Sound().CaptionWords().intersects(speaker));
        EXPECT_TRUE(band.contains(window_->Sound().CaptionWords()));
        EXPECT_GT(Dark(window_->Shown(), hint.intersected(band)), 0.7) << "the hint is under it";

        // The sound panel opened over the band: the band keeps out from under it.
        const QRectF music = OnPage(SoundControls::Rect(Control::MusicMute));
        ASSERT_TRUE(band.intersects(music));
        Click(Control::Speaker);
        const QRectF moved = window_->Sound().CaptionBand();
        EXPECT_NE(moved, band);
        EXPECT_FALSE(moved.intersects(music));
        Click(Control::Speaker);
        EXPECT_EQ(window_->Sound().CaptionBand(), band);
        QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, print.toPoint());
        Frames(1);
    }
}

}  // namespace
}  // namespace arbook
