// A book's questions: sixteen short questions about the book in both languages, each with its
// answer box, in a scroll list, and the sixteen-answer form that sends them.
#include "tools/scenes/Books.h"

namespace arbook::scenes {
namespace {

// clang-format off
// Every book asks these first.
const Words kCommon[8] = {
    {"Which page did you like best?",           "तुम्हें कौन-सा पन्ना सबसे अच्छा लगा?"},
    {"Which part of the body was new to you?",  "शरीर का कौन-सा हिस्सा तुम्हारे लिए नया था?"},
    {"Was any word hard to read?",              "क्या कोई शब्द पढ़ने में मुश्किल था?"},
    {"Did the pictures help you?",              "क्या तस्वीरों से तुम्हें मदद मिली?"},
    {"Did you like the magic pages?",           "क्या तुम्हें जादुई पन्ने अच्छे लगे?"},
    {"Which quiz did you play?",                "तुमने कौन-सी प्रश्नोत्तरी खेली?"},
    {"Who read the book with you?",             "तुम्हारे साथ किताब किसने पढ़ी?"},
    {"What would you like to learn next?",      "तुम आगे क्या सीखना चाहोगे?"},
};

// The eight questions that one book adds to the common ones. The art key is compared with
// Book::art to pick the row, and the array's size matches the scene's questions 9 to 16.
struct BookQuestions {
    std::string_view art;
    Words questions[8];
};

// One row for each art key of Books(): a new book needs a row here, or its scene fails to build.
const BookQuestions kOwn[] = {
    {"body", {
        {"What does your heart do?",                    "तुम्हारा हृदय क्या करता है?"},
        {"What fills your lungs when you breathe in?",  "साँस लेने पर तुम्हारे फेफड़ों में क्या भरता है?"},
        {"Which bones keep your brain safe?",           "कौन-सी हड्डियाँ तुम्हारे दिमाग को सुरक्षित रखती हैं?"},
        {"What do your eyes help you do?",              "तुम्हारी आँखें तुम्हें क्या करने में मदद करती हैं?"},
        {"Which part of your ear is inside your head?", "तुम्हारे कान का कौन-सा हिस्सा सिर के अंदर है?"},
        {"Where does food go when you swallow?",        "निगलने पर खाना कहाँ जाता है?"},
        {"How can you keep your heart strong?",         "तुम अपने हृदय को मज़बूत कैसे रख सकते हो?"},
        {"What was the funniest part of the book?",     "किताब का सबसे मज़ेदार हिस्सा कौन-सा था?"}}},
    {"ana", {
        {"What does your stomach do with food?",        "तुम्हारा आमाशय खाने के साथ क्या करता है?"},
        {"What do your kidneys clean?",                 "तुम्हारे गुर्दे क्या साफ़ करते हैं?"},
        {"How many bones can you name?",                "तुम कितनी हड्डियों के नाम बता सकते हो?"},
        {"Which muscle lifts your arm?",                "कौन-सी मांसपेशी तुम्हारी बाँह उठाती है?"},
        {"What do your nerves carry?",                  "तुम्हारी तंत्रिकाएँ क्या ले जाती हैं?"},
        {"What does your ribcage keep safe?",           "तुम्हारा पसलियों का पिंजरा किसे सुरक्षित रखता है?"},
        {"Which muscle bends your elbow?",              "कौन-सी मांसपेशी तुम्हारी कोहनी मोड़ती है?"},
        {"Which food helps your bones grow?",           "कौन-सा खाना तुम्हारी हड्डियों को बढ़ने में मदद करता है?"}}},
    {"dino", {
        {"How is Dino's skeleton like yours?",          "डीनो का कंकाल तुम्हारे कंकाल जैसा कैसे है?"},
        {"How is it different?",                        "वह अलग कैसे है?"},
        {"What does Dino's skull keep safe?",           "डीनो की खोपड़ी किसे सुरक्षित रखती है?"},
        {"Does Dino have a heart like yours?",          "क्या डीनो का हृदय तुम्हारे हृदय जैसा है?"},
        {"How many fingers did a T. rex have?",         "टी-रेक्स के एक हाथ में कितनी उँगलियाँ थीं?"},
        {"How long ago did dinosaurs live?",            "डायनासोर कितने समय पहले रहते थे?"},
        {"Which dinosaur would you like to meet?",      "तुम किस डायनासोर से मिलना चाहोगे?"},
        {"What did you learn from Dino?",               "तुमने डीनो से क्या सीखा?"}}},
};

constexpr Words kTitle   {"Questions about the book",                      "किताब के बारे में सवाल"};
constexpr Words kAnswer  {"Answer as many as you like, then press Send.",  "जितने चाहो उतने जवाब दो, फिर भेजो दबाओ।"};
// Said on the thank-you notice, which the form's onSent bindings bring up.
constexpr Words kOnTheirWay {"Your answers are on their way.",             "तुम्हारे जवाब भेजे जा रहे हैं।"};
// clang-format on

}  // namespace

// Builds the one question scene of a book, with both languages on the same screen, which is why it
// takes no Lang. The form's JSON is gathered while the questions are laid out and joins the list
// last, because its onSent needs the path of a notice that itself needs the paths of the list and
// the send button.
SceneFile BookC(const Book& book) {
    Scene scene(SceneName(book, "BookC"));
    const BookQuestions* own = nullptr;
    for (const BookQuestions& each : kOwn)
        if (each.art == book.art) own = &each;
    // Questions 9 to 16 are read through this pointer, so a book without a row has to stop here.
    if (own == nullptr) Fail(scene.Name(), "no questions for this book");

    Node& canvas = Canvas(scene);
    Text(canvas, "Title", {40, 30, 1000, 200}, TwoLines(kTitle), font::Title);
    Text(canvas, "Message", {40, 240, 1000, 210}, TwoLines(kAnswer), font::Body);
    // The list gets a Panel component because the bindings that hide it after sending and show it
    // again address a Panel at its path.
    Node& list = Openable(ScrollList(canvas, "Questions", {40, 470, 1000, 1040}, 32));
    Json form = Json::object();
    form["type"] = std::string(book.bookCForm);
    // The count starts at 1 to match the names Question1 and feedback1. Numbers 1 to 8 read
    // kCommon[0] to kCommon[7], and 9 to 16 read the book's own entries 0 to 7.
    for (int k = 1; k <= 16; ++k) {
        const Words& question = k <= 8 ? kCommon[k - 1] : own->questions[k - 9];
        const double width = ListItemWidth(list);
        // The height is measured at the item's real width, so a question that wraps pushes its
        // answer box down instead of running under it. The 130 added to the item is a gap of 10
        // and the box's 120: a text 100 high puts the box at 110 and makes the item 230 high.
        const double height = TextHeight(TwoLines(question), font::Body, width);
        const std::string name = "Question" + std::to_string(k);
        Node& item = ListItem(list, name, height + 130);
        Text(item, "Text", {0, 0, width, height}, TwoLines(question), font::Body);
        InputField(item, "Answer", {0, height + 10, width, 120});
        // The form finds each answer by path, so feedback9 holds the path of Question9's Answer
        // box.
        form["feedback" + std::to_string(k)] = Join(item.Path(), "Answer");
    }
    // The press calls Send on the form component at the list's path, so the form must be added to
    // that same node under the type book.bookCForm. The button is a Panel too, so that it can be
    // hidden along with the list.
    const Node& send = Openable(MakeButton(
        canvas, "SendButton", {290, 1530, 500, 160}, TwoLines(words::Send),
        {{list.Path(), std::string(book.bookCForm), "Send"}}, palette::Sun, "ui/feedback.png"));
    // Sent, the answers give way to a thank-you until its OK brings the emptied boxes back.
    const std::vector<std::string> answers = {list.Path(), send.Path()};
    // These bindings undo the hiding done by onSent. Both are made from the same list of paths, so
    // whatever is hidden on sending comes back on OK.
    std::vector<Binding> back;
    for (const std::string& path : answers) back.push_back({path, "Panel", "Show"});
    // A box 1220 high takes SentNotice's whole-screen layout, used from 600 up. It reaches from
    // 470 to 1690, over both the list, which ends at 1510, and the send button, which ends at
    // 1690. With both set to true the language argument has no effect on the wording.
    const Node& thanks =
        SentNotice(canvas, {40, 470, 1000, 1220}, kOnTheirWay, Lang::En, true, back);
    form["clearBoxes"] = true;
    // Hides the list, then the send button, and then shows the notice.
    form["onSent"] = Bindings(ShowInstead(thanks.Path(), answers));
    // The form is moved into the list here, so each of its fields has to be set before this line.
    list.Add(std::move(form));
    // LoadOp puts the book's prefix into the back operation: "AnaLoadLanguageSelection" for Ana,
    // "LoadDinoLanguageSelection" for Dino, and plain "LoadLanguageSelection" for the book without
    // a prefix.
    BottomBar(canvas, words::Back, words::Home, Lang::En, LoadOp(book, "LanguageSelection"), true);
    // The bar's Back and Home buttons call the SceneLoader on the navigation node, and this call
    // is what adds it to the scene.
    AddNavigation(scene);
    return {scene.Name(), {}, scene.ToJson()};
}

}  // namespace arbook::scenes
