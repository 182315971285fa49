// A book's real dilemma in one language: a picture and a short everyday health story for
// children to think over, a few questions, and the feedback box "What would you do?".
#include "tools/scenes/Books.h"

namespace arbook::scenes {
namespace {

// One book's story. The art key both finds the entry for a book and names its picture file.
struct Dilemma {
    std::string_view art;
    Words story;
    // The scene shows all three without checking for an empty one, so every entry needs three.
    Words questions[3];
};

// clang-format off
const Dilemma kDilemmas[] = {
    {"body",
     {"Riya ate lots of sweets at a party. Now her tummy hurts. Should she tell a grown-up, or keep quiet and hope it goes away?",
      "रिया ने एक दावत में बहुत सारी मिठाइयाँ खा लीं। अब उसके पेट में दर्द हो रहा है। क्या उसे किसी बड़े को बताना चाहिए, या चुप रहकर दर्द के जाने का इंतज़ार करना चाहिए?"},
     {{"Why do you think Riya's tummy hurts?",       "तुम्हें क्या लगता है, रिया के पेट में दर्द क्यों हो रहा है?"},
      {"Who could Riya tell?",                       "रिया किसे बता सकती है?"},
      {"What could she do at the next party?",       "अगली दावत में वह क्या कर सकती है?"}}},
    {"ana",
     {"Ana comes home from playing outside. She is very hungry, and her hands are dirty. There is a snack on the table. What should she do first?",
      "एना बाहर खेलकर घर आई है। उसे बहुत भूख लगी है, और उसके हाथ गंदे हैं। मेज़ पर नाश्ता रखा है। उसे सबसे पहले क्या करना चाहिए?"},
     {{"What is on Ana's hands after playing?",      "खेलने के बाद एना के हाथों पर क्या लगा है?"},
      {"Why do we wash our hands before we eat?",    "खाने से पहले हम हाथ क्यों धोते हैं?"},
      {"How do you wash your hands?",                "तुम अपने हाथ कैसे धोते हो?"}}},
    {"dino",
     {"It is a hot day. Dino has run and played, and he is very thirsty. He can have a sweet fizzy drink or a glass of cool water. Which is better for him?",
      "आज बहुत गरमी है। डीनो खूब दौड़ा और खेला है, और उसे बहुत प्यास लगी है। वह कोल्ड ड्रिंक ले सकता है या ठंडे पानी का एक गिलास। उसके लिए क्या बेहतर है?"},
     {{"What does your body need when you are thirsty?", "प्यास लगने पर तुम्हारे शरीर को किस चीज़ की ज़रूरत होती है?"},
      {"What can too much sugar do to your teeth?",  "ज़्यादा चीनी तुम्हारे दाँतों का क्या कर सकती है?"},
      {"What do you like to drink on a hot day?",    "गरमी के दिन तुम्हें क्या पीना अच्छा लगता है?"}}},
};

// Serves twice: as the scene's title and as the heading of the feedback box.
constexpr Words kTitle    {"What would you do?",              "तुम्हें क्या करना चाहिए?"};
constexpr Words kThink    {"Think about it:",                 "सोचो:"};
// Stands in for the feedback box when the book has no form in the scene's language.
constexpr Words kTalk     {"Talk about it with a grown-up.",  "इसके बारे में किसी बड़े से बात करो।"};
// clang-format on

}  // namespace

SceneFile RealDilemma(const Book& book, Lang lang) {
    // LanguageSelection builds the same string for the button that loads this scene, so a change
    // here must be made there too.
    const std::string kind = "RealDilemma" + std::string(LangSuffix(lang));
    Scene scene(SceneName(book, kind));
    const Dilemma* dilemma = nullptr;
    // The scan runs through the whole table, so of two entries with the same art the later would
    // win. The pointer refers into the constant table and stays valid.
    for (const Dilemma& each : kDilemmas)
        if (each.art == book.art) dilemma = &each;
    // The pointer is dereferenced further down, so this relies on Fail not returning. A new book
    // needs its own entry in the table before its scenes can be built.
    if (dilemma == nullptr) Fail(scene.Name(), "no dilemma for this book");

    Node& canvas = Canvas(scene);
    SpeaksLanguage(canvas, lang);
    Title(canvas, kTitle.In(lang), 30, 110);
    // The art "dino", for example, gives "ui/dilemma-dino.png".
    Picture(canvas, "Picture", {240, 150, 600, 450},
            "ui/dilemma-" + std::string(book.art) + ".png");
    Node& list = ScrollList(canvas, "Story", {40, 620, 1000, 740}, 24);
    // Room to spare under each paragraph: the window's line breaks may need a line more than the
    // estimate, and the list scrolls.
    const auto item = [&](std::string_view name, std::string_view words, double size) {
        // No word alone on a paragraph's last line.
        const std::string text = KeepLastPair(words);
        // The height is estimated from the text as KeepLastPair returns it and at the list's own
        // item width, the same text and width the paragraph is given. Measuring the raw words
        // instead could miss a line.
        const double width = ListItemWidth(list);
        // The spare room is one font size: an estimate of 150 at size 50 makes an item 200 high.
        const double height = TextHeight(text, size, width) + size;
        Paragraph(ListItem(list, name, height), "Text", {0, 0, width, height}, text, size);
    };
    // Items are added in reading order: the story, the prompt, then the questions.
    item("Story", dilemma->story.In(lang), font::Heading);
    item("Think", kThink.In(lang), font::Heading);
    // Raised before use, so the items are named Question1 to Question3 and each has its own name.
    int number = 0;
    for (const Words& question : dilemma->questions)
        item("Question" + std::to_string(++number), question.In(lang), font::Body);

    // Each language has its own form, so a book may offer feedback in one language and not in the
    // other.
    const std::string_view form = lang == Lang::En ? book.dilemmaFormEn : book.dilemmaFormHi;
    // Both branches fill the same box, so the layout above is the same with or without a form.
    if (form.empty())
        Text(canvas, "Talk", {40, 1390, 1000, 320}, kTalk.In(lang), font::Heading);
    else
        FeedbackPanel(canvas, {40, 1390, 1000, 320}, form, kTitle.In(lang), words::Send.In(lang));
    BottomBar(canvas, words::Back, words::Home, lang, LoadOp(book, "LanguageSelection"));
    AddNavigation(scene);
    return {scene.Name(), {}, scene.ToJson()};
}

}  // namespace arbook::scenes
