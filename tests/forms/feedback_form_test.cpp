// The feedback forms: their declarations against the list of the family written out here, and
// what reaches the network on a press, read byte for byte from the offline client's lines.

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/InputField.h"
#include "core/Widgets.h"
#include "forms/FeedbackForm.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

using nlohmann::json;

// Tests the feedback forms at three depths: their registered declarations, small scenes built in
// memory, and the bundled content. FormScene starts an app on a FormBundle scene and clicks its
// Send button, so a post travels from the button's binding through the form to the offline HTTP
// client, and PostLines picks it out of the app's lines. Expected bodies are written by hand or
// joined by Body from values already escaped, which keeps the form's own encoding out of the
// expectation. The bundled scenes add the wiring around a send: the notice, its OK button and the
// overlay.
const std::vector<std::string> kOneAnswerFields = {"feedback", "URL", "clearBoxes", "onSent"};
// Order counts: the names are compared as a sequence, so a field that is added, dropped or moved
// fails the declaration test.
const std::vector<std::string> kSixteenAnswerFields = {
    "feedback1",  "feedback2",  "feedback3",  "feedback4",  "feedback5",
    "feedback6",  "feedback7",  "feedback8",  "feedback9",  "feedback10",
    "feedback11", "feedback12", "feedback13", "feedback14", "feedback15",
    "feedback16", "URL",        "clearBoxes", "onSent"};

// What scene data writes into each field: the boxes are input fields.
// A label's words as they read: the scenes keep word pairs together with no-break spaces.
std::string Spaced(const Text& text) {
    Text spaced = text;
    // Both spaces are a single UTF-16 unit, so replacing unit by unit keeps the length and cannot
    // split a surrogate pair.
    std::replace(spaced.begin(), spaced.end(), u'\u00A0', u' ');
    return ToUtf8(spaced);
}

// A name outside the three shared ones counts as a box. A misspelt field can therefore pass the
// kind check, and it is the comparison of whole name lists that catches it.
std::string KindOf(const std::string& field) {
    if (field == "URL") return "text";
    if (field == "clearBoxes") return "bool";
    if (field == "onSent") return "list<binding>";
    return "ref<InputField>";
}

struct Member {
    const char* name;
    // How many boxes the form has. With 1 the field is plain "feedback"; with 16 the fields are
    // numbered from "feedback1".
    int answers;
};
// The registry is searched for these exact strings and scene data names the form by them too, so
// uneven spellings such as AnaRealDHin beside RealDHindi have to stay.
const Member kMembers[] = {
    {"LangSe", 1},           {"ARSceEnglish", 1}, {"ARSHindi", 1},    {"GameEnglish", 1},
    {"GameHindi", 1},        {"RealDEng", 1},     {"RealDHindi", 1},  {"BookC", 16},
    {"AnaLangSelection", 1}, {"AnaAREnglish", 1}, {"AnaARHindi", 1},  {"AnaGameEnglish", 1},
    {"AnaGameHindi", 1},     {"AnaRealDEng", 1},  {"AnaRealDHin", 1}, {"AnaBookC", 16},
    {"DinoLangSel", 1},      {"DinoBookC", 16},
};

TEST(FeedbackForms, AllEighteenDeclareTheirBoxesThenURLWhatFollowsASendAndSend) {
    ComponentRegistry registry;
    RegisterAppTypes(registry);
    for (const Member& member : kMembers) {
        SCOPED_TRACE(member.name);
        const TypeInfo* type = registry.Find(member.name);
        ASSERT_NE(type, nullptr);
        std::vector<std::string> names;
        for (const FieldInfo& field : type->fields) {
            names.push_back(field.name);
            EXPECT_EQ(KindName(field), KindOf(field.name)) << field.name;
        }
        EXPECT_EQ(names, member.answers == 1 ? kOneAnswerFields : kSixteenAnswerFields);
        // Stops the test unless there is exactly one op, since the next line reads ops[0].
        ASSERT_EQ(type->ops.size(), 1u);
        EXPECT_EQ(type->ops[0].name, "Send");
        // The form acts on a press alone and asks for no call each frame.
        EXPECT_FALSE(type->perFrame);
    }
}

// A scene "Feedback": Panel/Box1..BoxN with input fields, Panel/SendButton bound to the form's
// Send, the form on "Form" (with its URL when one is given, and the fields of `more`) beside a
// SceneExit that can end it, and a notice "Notice", hidden, that a Panel shows.
test::TestBundle FormBundle(const std::string& type, int boxes, const std::string& url = {},
                            const json& more = json::object()) {
    json panel = {{"name", "Panel"}, {"children", json::array()}};
    json form = {{"type", type}};
    for (int i = 1; i <= boxes; ++i) {
        const std::string box = "Box" + std::to_string(i);
        // The JSON library reads a brace list as an object when each element is a pair that starts
        // with a string, and as an array otherwise. The inner braces thus make one component and
        // the pair around them makes the list that holds it.
        panel["children"].push_back({{"name", box}, {"components", {{{"type", "InputField"}}}}});
        // A lone box is bound to "feedback"; of sixteen, Panel/Box5 is bound to "feedback5".
        form[boxes == 1 ? "feedback" : "feedback" + std::to_string(i)] = "Panel/" + box;
    }
    // An empty url leaves the key out altogether, so the form sees a field that was not given, not
    // one set to an empty text.
    if (!url.empty()) form["URL"] = url;
    // Merged last, so a key in more replaces one already written above.
    form.update(more);
    panel["children"].push_back(
        {{"name", "SendButton"},
         {"components",
          {{{"type", "Button"},
            {"onClick", {{{"object", "Form"}, {"component", type}, {"op", "Send"}}}}}}}});
    test::TestBundle bundle;
    const json notice = {
        {"name", "Notice"}, {"active", false}, {"components", {{{"type", "Panel"}}}}};
    bundle.Scene(
        "Feedback",
        json::array(
            {panel, {{"name", "Form"}, {"components", {form, {{"type", "SceneExit"}}}}}, notice}));
    // Somewhere to go for the test that leaves the form's scene while its request is open.
    bundle.Scene("Elsewhere", json::array({{{"name", "Nothing"}}}));
    return bundle;
}

// The offline client's "http post" lines, frame numbers and all.
std::vector<std::string> PostLines(const test::TestApp& app) {
    std::vector<std::string> posts;
    std::istringstream lines(app.Lines());
    // The match starts at the space after the frame number, so any frame fits, and the client's
    // "http done" lines are left out.
    for (std::string line; std::getline(lines, line);)
        if (line.find(" http post ") != std::string::npos) posts.push_back(line);
    return posts;
}

class FormScene {
  public:
    FormScene(const std::string& type, int boxes, const std::string& url = kUrl,
              const json& more = json::object())
        : bundle_(FormBundle(type, boxes, url, more)), app_(bundle_.Path()) {
        // This brings the app to frame 1, which is why a post made straight after construction is
        // logged with a leading 1.
        app_.Frames();
    }

    test::TestApp& App() { return app_; }
    // Boxes count from 1, as their names in the scene do; i must lie between 1 and the number
    // given to the constructor.
    InputField& Box(int i) {
        return *app_.Find("Panel/Box" + std::to_string(i))->GetComponent<InputField>();
    }
    // Runs the binding at once and lets no frame pass, so several presses can fall into the same
    // frame.
    void Press() { app_.Find("Panel/SendButton")->GetComponent<Button>()->Click(); }
    std::vector<std::string> Posts() const { return PostLines(app_); }

    static constexpr const char* kUrl = "https://feedback.test/formResponse";

  private:
    // Declared before app_ because the app is built from bundle_.Path(): the bundle has to exist
    // first and be destroyed last.
    test::TestBundle bundle_;
    test::TestApp app_;
};

// "entry.849756448=v1&entry.849756448=v2..." for already escaped values.
std::string Body(const std::vector<std::string>& escaped) {
    std::string body;
    // Each pair begins with the key, so body is non-empty after the first one even if its value is
    // empty. Sixteen empty values give sixteen pairs joined by fifteen ampersands.
    for (const std::string& value : escaped)
        body += (body.empty() ? "" : "&") + std::string("entry.849756448=") + value;
    return body;
}

TEST(FeedbackForm, PostsWhatTheBoxesHoldUnderTheOneKey) {
    struct Case {
        const char* name;
        const char* type;
        std::vector<Text> answers;  // box by box
        std::string body;
    };
    const std::vector<std::string> sixteenEmpty(16, "");
    std::vector<std::string> fifthOnly = sixteenEmpty;
    // Index 4 is the fifth box. The other fifteen still send their key with an empty value, so an
    // answer's place in the body tells which box it came from.
    fifthOnly[4] = "fifth+box";
    std::vector<Text> fifthTyped(16);
    fifthTyped[4] = u"fifth box";
    // Values are form-encoded: a space becomes +, and a typed & = + or % becomes %26, %3D, %2B or
    // %25, so it cannot be taken for a separator. Other scripts go out as their UTF-8 bytes: the
    // first Hindi letter, U+092C, is %E0%A4%AC. Spaces at either end are kept.
    const Case cases[] = {
        {"plain words", "LangSe", {u"Very good"}, "entry.849756448=Very+good"},
        {"empty box", "DinoLangSel", {u""}, "entry.849756448="},
        {"reserved characters", "RealDHindi", {u"a&b=c+d%"}, "entry.849756448=a%26b%3Dc%2Bd%25"},
        {"untrimmed", "GameEnglish", {u"  ok  "}, "entry.849756448=++ok++"},
        {"Hindi",
         "AnaLangSelection",
         {u"बहुत अच्छा"},
         "entry.849756448=%E0%A4%AC%E0%A4%B9%E0%A5%81%E0%A4%A4+%E0%A4%85%E0%A4%9A%E0%A5%8D%E0%A4%9B"
         "%E0%A4%BE"},
        {"sixteen empty boxes", "DinoBookC", std::vector<Text>(16), Body(sixteenEmpty)},
        {"only the fifth box", "BookC", fifthTyped, Body(fifthOnly)},
        {"sixteen in box order",
         "AnaBookC",
         {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k", u"l", u"m", u"n", u"o",
          u"p"},
         "entry.849756448=a&entry.849756448=b&entry.849756448=c&entry.849756448=d&"
         "entry.849756448=e&entry.849756448=f&entry.849756448=g&entry.849756448=h&"
         "entry.849756448=i&entry.849756448=j&entry.849756448=k&entry.849756448=l&"
         "entry.849756448=m&entry.849756448=n&entry.849756448=o&entry.849756448=p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number of answers also sets the number of boxes, so it has to suit the type: 1 or
        // 16. A new scene for each case keeps earlier posts out of the comparison.
        FormScene scene(c.type, static_cast<int>(c.answers.size()));
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            scene.Box(static_cast<int>(i) + 1).SetText(c.answers[i]);
        scene.Press();
        // Posted before the press returns, before any further frame.
        EXPECT_EQ(scene.Posts(), std::vector<std::string>{
                                     "1 http post https://feedback.test/formResponse " + c.body});
    }
}

TEST(FeedbackForm, EveryPressPostsAgainWithTheTextsOfThatMoment) {
    FormScene scene("ARSceEnglish", 1);
    scene.Box(1).SetText(u"first");
    scene.Press();
    scene.Press();
    scene.Box(1).SetText(u"second");  // too late for the posts already made
    scene.App().Frames();
    scene.Press();
    const std::string post = " http post https://feedback.test/formResponse entry.849756448=";
    // The first two posts share frame 1 because no frame ran between the presses, and equal texts
    // are not merged into one post. The third falls in frame 2, after the call to Frames.
    EXPECT_EQ(scene.Posts(), (std::vector<std::string>{"1" + post + "first", "1" + post + "first",
                                                       "2" + post + "second"}));
    EXPECT_EQ(scene.Box(1).GetText(), u"second");  // the form never clears its boxes
}

TEST(FeedbackForm, WhatFollowsASendIsTheScenesToChooseAndComesAfterThePost) {
    // Bindings in the shape scene data uses: an object, a component on it and the op to call. They
    // are kept as values so the cases can combine them in a chosen order.
    const json showNotice = {{"object", "Notice"}, {"component", "Panel"}, {"op", "Show"}};
    const json endForm = {{"object", "Form"}, {"component", "SceneExit"}, {"op", "ExitScene"}};
    struct Case {
        const char* name;
        json more;
        bool cleared;
        bool thanked;
        bool formEnds;
    };
    const Case cases[] = {
        {"neither: the boxes keep their text", json::object(), false, false, false},
        {"clearBoxes", {{"clearBoxes", true}}, true, false, false},
        {"onSent shows a notice", {{"onSent", {showNotice}}}, false, true, false},
        {"both", {{"clearBoxes", true}, {"onSent", {showNotice}}}, true, true, false},
        // A binding that ends the form leaves the rest to run, and the post on its way.
        {"a binding ends the form", {{"onSent", {endForm, showNotice}}}, false, true, true},
    };
    for (const Case& c : cases) {
        for (const int boxes : {1, 16}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << boxes << " boxes");
            FormScene scene(boxes == 1 ? "RealDEng" : "DinoBookC", boxes, FormScene::kUrl, c.more);
            std::vector<std::string> typed;
            for (int i = 1; i <= boxes; ++i) {
                scene.Box(i).SetText(FromUtf8("answer " + std::to_string(i)));
                // The expected escaped form of the text just set: "answer 3" goes out as
                // "answer+3".
                typed.push_back("answer+" + std::to_string(i));
            }
            scene.Press();
            // The post carries what the boxes held before they were emptied.
            EXPECT_EQ(scene.Posts(),
                      std::vector<std::string>{"1 http post https://feedback.test/formResponse " +
                                               Body(typed)});
            for (int i = 1; i <= boxes; ++i)
                EXPECT_EQ(scene.Box(i).GetText().empty(), c.cleared) << "box " << i;
            EXPECT_EQ(scene.App().Shown("Notice"), c.thanked);
            // Read before another frame runs, so a form that was ended must already be out of
            // reach when the press returns.
            EXPECT_EQ(scene.App().Find("Form") == nullptr, c.formEnds);
            // The post opened in frame 1 ends in frame 2, so two more frames are enough for it to
            // finish, with or without the form that sent it.
            scene.App().Frames(2);
            EXPECT_EQ(scene.App().http.InFlight(), 0u);
        }
    }
}

TEST(FeedbackForm, AFailedRequestEndsTheSubmissionUnnoticed) {
    FormScene scene("GameHindi", 1);
    // Remembers where the transcript ends before the press, so that lines from starting the app
    // stay out of the comparison.
    const std::size_t before = scene.App().Lines().size();
    scene.Press();
    // Runs one frame beyond the one in which the request fails, so a retry or a late log line
    // would show up as extra text.
    scene.App().Frames(2);
    // The offline client's own two lines, and nothing logged, shown or retried.
    EXPECT_EQ(scene.App().Lines().substr(before),
              "1 http post https://feedback.test/formResponse entry.849756448=\n"
              "2 http done https://feedback.test/formResponse failed\n");
    EXPECT_EQ(scene.App().http.InFlight(), 0u);
}

TEST(FeedbackForm, LeavingTheSceneWithARequestInFlightIsSafe) {
    FormScene scene("AnaBookC", 16);
    scene.Press();
    // The request is still open when the scene change is asked for. The three frames that follow
    // take in both the change and the request's end, which has to cope with the form's scene being
    // left.
    scene.App().engine->Scenes().LoadScene(u"Elsewhere");
    scene.App().Frames(3);
    EXPECT_EQ(scene.App().ActiveScene(), "Elsewhere");
    EXPECT_EQ(scene.Posts().size(), 1u);
}

TEST(FeedbackForm, URLLeftOutOfTheSceneIsTheConfiguredFeedbackEndpoint) {
    // The empty url makes FormBundle omit the field, so the address can come only from elsewhere.
    FormScene scene("AnaRealDHin", 1, "");
    const std::string endpoint = scene.App().config.Get("feedback-endpoint");
    ASSERT_FALSE(endpoint.empty());
    // The two configured addresses must differ, or a form that read the registration key by
    // mistake would still pass.
    EXPECT_NE(endpoint, scene.App().config.Get("registration-endpoint"));
    scene.Press();
    EXPECT_EQ(scene.Posts(),
              std::vector<std::string>{"1 http post " + endpoint + " entry.849756448="});
}

TEST(FeedbackPanels, TheBundledLanguageSelectionsSendWhatIsTyped) {
    struct Case {
        const char* scene;
        const char* form;
    };
    const Case cases[] = {{"LanguageSelection", "LangSe"},
                          {"AnaLanguageSelection", "AnaLangSelection"},
                          {"DinoLanguageSelection", "DinoLangSel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        test::TestApp app(ARBOOK_CONTENT_DIR);
        app.engine->Scenes().LoadScene(FromUtf8(c.scene));
        app.Frames();
        ASSERT_EQ(app.ActiveScene(), c.scene);
        const Object* panel = app.Find("Canvas/FeedbackPanel");
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->GetComponent<FeedbackForm>(), nullptr);
        // FeedbackForm is the C++ type the lookup asks for; the registered name tells which member
        // of the family the scene holds.
        EXPECT_EQ(panel->GetComponent<FeedbackForm>()->Type().name, c.form);
        auto* box = app.Find("Canvas/FeedbackPanel/FeedbackBox")->GetComponent<InputField>();
        // Enters the text one UTF-16 unit at a time, as typing does, where the other tests set it
        // whole with SetText.
        for (const char16_t unit : std::u16string_view(u"Fun!")) box->TypeUnit(unit);
        app.Find("Canvas/FeedbackPanel/SendButton")->GetComponent<Button>()->Click();
        const auto posts = PostLines(app);
        ASSERT_EQ(posts.size(), 1u);
        // Cuts off the frame number up to the first space, since the frame is of no interest here;
        // the typed ! arrives as %21.
        EXPECT_EQ(posts[0].substr(posts[0].find(' ') + 1),
                  "http post " + app.config.Get("feedback-endpoint") + " entry.849756448=Fun%21");
    }
}

TEST(FeedbackPanels, TheBundledFormsThankTheSenderInTheScreensLanguageAndEmptyTheirBoxes) {
    struct Case {
        const char* scene;
        std::string at;      // the object holding the form's panel and its notice
        const char* opener;  // the button that opens the overlay, if the form lies in one
        const char* thanks;
    };
    // The scenes sample both languages and the layouts: a panel on the canvas, one inside the main
    // menu and one in an overlay that must be opened first. A null opener means the form shows as
    // soon as the scene has loaded.
    const Case cases[] = {
        {"LanguageSelection", "Canvas", nullptr, "Thank you! · धन्यवाद!"},
        {"DinoLanguageSelection", "Canvas", nullptr, "Thank you! · धन्यवाद!"},
        {"GameSceneEnglish", "Canvas/MainMenu", nullptr, "Thank you!"},
        {"AnaGameSceneHindi", "Canvas/MainMenu", nullptr, "धन्यवाद!"},
        {"RealDilemmaHindi", "Canvas", nullptr, "धन्यवाद!"},
        {"AnaRealDilemmaEnglish", "Canvas", nullptr, "Thank you!"},
        {"ARSceneHindi", "Canvas/FeedbackOverlay", "Canvas/TellUsButton", "धन्यवाद!"},
        {"AnaARSceneEnglish", "Canvas/FeedbackOverlay", "Canvas/TellUsButton", "Thank you!"},
    };
    // Runs a frame after the click, so the checks that follow see the scene as it stands once the
    // click has been worked through.
    const auto click = [](test::TestApp& app, const std::string& path) {
        app.Find(path)->GetComponent<Button>()->Click();
        app.Frames();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        test::TestApp app(ARBOOK_CONTENT_DIR);
        app.engine->Scenes().LoadScene(FromUtf8(c.scene));
        app.Frames();
        ASSERT_EQ(app.ActiveScene(), c.scene);
        if (c.opener != nullptr) click(app, c.opener);
        const std::string panel = c.at + "/FeedbackPanel";
        const std::string notice = c.at + "/ThankYou";
        ASSERT_TRUE(app.Shown(panel));
        // Both start states are asserted, as a notice already showing would make the later check
        // for it meaningless.
        ASSERT_FALSE(app.Shown(notice));
        auto* box = app.Find(panel + "/FeedbackBox")->GetComponent<InputField>();
        for (const char16_t unit : std::u16string_view(u"Fun!")) box->TypeUnit(unit);
        click(app, panel + "/SendButton");

        const auto posts = PostLines(app);
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_NE(posts[0].find(" entry.849756448=Fun%21"), std::string::npos);
        // The panel is hidden by now, but hiding does not remove its objects, so the box found
        // earlier can still be read.
        EXPECT_EQ(box->GetText(), u"");
        EXPECT_FALSE(app.Shown(panel));
        ASSERT_TRUE(app.Shown(notice));
        EXPECT_EQ(Spaced(app.Find(notice + "/Thanks")->GetComponent<Label>()->GetText()), c.thanks);

        // OK brings the emptied form back; over an AR page it closes the overlay.
        click(app, notice + "/OkButton");
        EXPECT_FALSE(app.Shown(notice));
        // For the overlay scenes c.at is the overlay itself. OK hides it whole, so the form can be
        // seen again only after another press on the opener.
        if (c.opener != nullptr) {
            EXPECT_FALSE(app.Shown(c.at));
            click(app, c.opener);
        }
        EXPECT_TRUE(app.Shown(panel));
        // Still the one post: neither OK nor opening the overlay again sends anything.
        EXPECT_EQ(PostLines(app).size(), 1u);
    }
}

TEST(FeedbackPanels, TheOverlaysCloseButtonOpensItAgainOnTheForm) {
    test::TestApp app(ARBOOK_CONTENT_DIR);
    app.engine->Scenes().LoadScene(u"ARSceneEnglish");
    app.Frames();
    const auto click = [&app](const std::string& path) {
        app.Find(path)->GetComponent<Button>()->Click();
        app.Frames();
    };
    click("Canvas/TellUsButton");
    // Nothing needs typing first, as an empty box is posted like any other.
    click("Canvas/FeedbackOverlay/FeedbackPanel/SendButton");
    ASSERT_TRUE(app.Shown("Canvas/FeedbackOverlay/ThankYou"));
    // Closes the overlay while the thank-you is up, without OK. Opening it again must therefore
    // put the form back and hide the notice, or the sender would meet the old thanks.
    click("Canvas/FeedbackOverlay/CloseButton");
    EXPECT_FALSE(app.Shown("Canvas/FeedbackOverlay"));
    click("Canvas/TellUsButton");
    EXPECT_TRUE(app.Shown("Canvas/FeedbackOverlay/FeedbackPanel"));
    EXPECT_FALSE(app.Shown("Canvas/FeedbackOverlay/ThankYou"));
}

TEST(FeedbackPanels, TheBookQuestionsGiveWayToTheThankYouUntilOk) {
    for (const char* scene : {"BookC", "AnaBookC", "DinoBookC"}) {
        SCOPED_TRACE(scene);
        test::TestApp app(ARBOOK_CONTENT_DIR);
        app.engine->Scenes().LoadScene(FromUtf8(scene));
        app.Frames();
        // Looks the box up afresh by question number, 1 to 16, at each call.
        const auto answer = [&app](int k) {
            return app.Find("Canvas/Questions/Question" + std::to_string(k) + "/Answer")
                ->GetComponent<InputField>();
        };
        // One answer is enough to send; the rest stay empty, and all sixteen are checked to be
        // empty afterwards.
        answer(5)->SetText(u"the heart");
        app.Find("Canvas/SendButton")->GetComponent<Button>()->Click();
        app.Frames();
        ASSERT_EQ(PostLines(app).size(), 1u);
        EXPECT_NE(PostLines(app)[0].find("entry.849756448=the+heart"), std::string::npos);
        for (int k = 1; k <= 16; ++k) EXPECT_EQ(answer(k)->GetText(), u"") << k;
        // The questions and the send button are separate objects under the canvas, so each has to
        // be hidden by the send and brought back by OK.
        EXPECT_FALSE(app.Shown("Canvas/Questions"));
        EXPECT_FALSE(app.Shown("Canvas/SendButton"));
        ASSERT_TRUE(app.Shown("Canvas/ThankYou"));
        EXPECT_EQ(ToUtf8(app.Find("Canvas/ThankYou/Thanks")->GetComponent<Label>()->GetText()),
                  "Thank you!\nधन्यवाद!");
        app.Find("Canvas/ThankYou/OkButton")->GetComponent<Button>()->Click();
        app.Frames();
        EXPECT_FALSE(app.Shown("Canvas/ThankYou"));
        EXPECT_TRUE(app.Shown("Canvas/Questions"));
        EXPECT_TRUE(app.Shown("Canvas/SendButton"));
    }
}

}  // namespace
}  // namespace arbook
