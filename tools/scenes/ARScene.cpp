// A book's AR scene in one language: each printed page of the book is an image target with its
// picture, its printed virtual buttons, its model and the organ controller that binds them all.
// A page found runs the controller's start step, a page lost its Stop; every narration is of the
// group "narration", so with two pages in view only the one found or pressed last speaks.
#include <algorithm>
#include <cctype>
#include <map>

#include "anatomy/OrganConfiguration.h"
#include "tools/scenes/Books.h"

namespace arbook::scenes {
namespace {

// clang-format off
constexpr Words kPages    {"Magic pages",                                        "जादुई पन्ने"};
constexpr Words kHint     {"Point the camera at a page: its model comes up. Cover a numbered button with a finger to hear about that part.",
                           "कैमरा किताब के पन्ने पर रखो: उसका मॉडल दिखेगा। नंबर वाला बटन उँगली से ढको और उस हिस्से के बारे में सुनो।"};
constexpr Words kFind     {"Find these pages in your book:",                     "अपनी किताब में ये पन्ने ढूँढो:"};
constexpr Words kGotIt    {"Got it!",                                            "समझ गए!"};
constexpr Words kLiked    {"How did you like the magic pages?",                  "तुम्हें जादुई पन्ने कैसे लगे?"};
constexpr Words kTurn     {"Turn the heart",                                     "हृदय घुमाओ"};
// clang-format on

// The eye holds narrations only; its model's pieces are named after them. Each part but the whole
// eye has a printed button, <Piece>Button, whose press plays the part's narration.
const std::vector<std::string_view> kEyePieces = {"Pupil",      "Lens",   "Cornea", "Iris",
                                                  "OpticNerve", "Retina", "Eye"};
constexpr std::string_view kWholeEye = "Eye";

const OrganConfiguration* Configuration(std::string_view organ) {
    for (const OrganConfiguration& configuration : OrganCatalogue())
        if (configuration.className == organ) return &configuration;
    return nullptr;
}

// audio/<en|hi>/<page name without "Page", lower case>/<Field>.wav
std::string NarrationClip(Lang lang, std::string_view page, std::string_view field) {
    std::string dir(page.substr(0, page.size() - 4));
    std::transform(dir.begin(), dir.end(), dir.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "audio/" + std::string(LangDir(lang)) + "/" + dir + "/" + std::string(field) + ".wav";
}

Json Vector(double x, double y, double z) {
    return Json::array({x, y, z});
}

// A piece that lies inside another: the kidney pair holds each kidney, so that the pair's column
// shows or hides both and each kidney's own column picks one of them.
struct InnerPiece {
    std::string_view organ, piece, holder;
};
constexpr InnerPiece kInnerPieces[] = {
    {"Kidney", "RightKidney", "kidney"},
    {"Kidney", "LeftKidney", "kidney"},
};

std::string_view Holder(std::string_view organ, std::string_view piece) {
    for (const InnerPiece& inner : kInnerPieces)
        if (inner.organ == organ && inner.piece == piece) return inner.holder;
    return {};
}

// One printed page: its target, buttons, model, narrations and controller.
void Page(Scene& scene, Node& narrations, Node& organs, const Json& page, Lang lang) {
    const std::string name = page.at("name");
    const std::string organ = page.at("organ");
    const bool eye = organ == "Eye";
    const OrganConfiguration* configuration = Configuration(organ);
    if (!eye && configuration == nullptr) Fail(name, "no organ controller " + organ);

    std::vector<std::string> pieces, buttons, sounds;
    if (eye) {
        for (const std::string_view piece : kEyePieces) {
            pieces.emplace_back(piece);
            sounds.push_back(std::string(piece) + "Audio");
            if (piece != kWholeEye) buttons.push_back(std::string(piece) + "Button");
        }
    } else {
        pieces.assign(configuration->pieces.begin(), configuration->pieces.end());
        buttons.assign(configuration->buttonFields.begin(), configuration->buttonFields.end());
        sounds.assign(configuration->narrations.begin(), configuration->narrations.end());
    }
    std::vector<std::string> printed;
    for (const Json& button : page.at("buttons")) printed.push_back(button.at("field"));
    std::vector<std::string> expected = buttons;
    std::sort(printed.begin(), printed.end());
    std::sort(expected.begin(), expected.end());
    if (printed != expected) Fail(name, "the printed buttons are not the controller's buttons");

    const std::string controller = Join("Organs", name);
    Node& target = scene.Root(name);
    Json image = Json::object();
    image["type"] = "ImageTarget";
    image["page"] = page.at("picture");
    if (eye) {
        // The eye has no controller to start: its page speaks its main narration itself.
        const std::string main = Join(Join("Narrations", name), "EyeAudio");
        image["onFound"] = Bindings({{main, "AudioSource", "Play"}});
        image["onLost"] = Bindings({{main, "AudioSource", "Stop"}});
    } else {
        image["onFound"] = Bindings({{controller, organ, "Start"}});
        image["onLost"] = Bindings({{controller, organ, "Stop"}});
    }
    target.Add(std::move(image));
    Node& holder = target.Fill("Buttons");
    for (const Json& button : page.at("buttons")) {
        const std::string field = button.at("field");
        Json virtualButton = Json::object();
        virtualButton["type"] = "VirtualButton";
        const Json& area = button.at("area");
        virtualButton["area"] = Vector(area.at(0), area.at(1), area.at(2));
        if (eye) {
            // No controller presses the eye's parts: the button plays its part's narration.
            const std::string part =
                field.substr(0, field.size() - std::string_view("Button").size());
            virtualButton["onPressed"] =
                Bindings({{Join(Join("Narrations", name), part + "Audio"), "AudioSource", "Play"}});
        }
        holder.Fill(field).Add(std::move(virtualButton));
    }
    Node& model = target.Fill(organ);
    Json modelComponent = Json::object();
    modelComponent["type"] = "Model";
    // A page may show a model of its own (Dino's skeleton) with the pieces of its controller.
    modelComponent["model"] = "models/" + page.value("model", organ) + ".gltf";
    model.Add(std::move(modelComponent));
    std::map<std::string, Node*> pieceNodes;  // a holder comes before the pieces inside it
    for (const std::string& piece : pieces) {
        const std::string_view inside = Holder(organ, piece);
        Node& parent = inside.empty() ? model : *pieceNodes.at(std::string(inside));
        Node& made = parent.Fill(piece);
        pieceNodes[piece] = &made;
    }

    // The book Dino's pages turn their models, each in a way of its own.
    Json turn = Json::object();
    if (name == "DinoSkeletonPage") {
        turn["type"] = "RotateOnTarget";
        turn["rotation"] = Vector(0, 45, 0);
        turn["rotationDuration"] = 4;
        target.Add(std::move(turn));
    } else if (name == "DinoSkullPage") {
        turn["type"] = "RotateForSecondsScript";
        turn["rotationSpeed"] = 15;
        turn["duration"] = 2;
        model.Add(std::move(turn));
    } else if (name == "DinoHeartPage") {
        turn["type"] = "RotateOnButton";
        turn["rotationSpeed"] = 30;
        turn["rotateButton"] = "Canvas/TurnButton";
        model.Add(std::move(turn));
    }

    Node& voices = narrations.Fill(name);
    for (const std::string& sound : sounds) {
        Json source = Json::object();
        source["type"] = "AudioSource";
        source["clip"] = NarrationClip(lang, name, sound);
        source["group"] = "narration";
        voices.Fill(sound).Add(std::move(source));
    }

    Json component = Json::object();
    component["type"] = organ;
    for (const std::string& piece : pieces)
        if (!eye) component[piece] = pieceNodes.at(piece)->Path();
    if (!eye)
        for (const std::string& button : buttons)
            component[button] = Join(Join(name, "Buttons"), button);
    for (const std::string& sound : sounds) component[sound] = Join(voices.Path(), sound);
    organs.Fill(name).Add(std::move(component));
}

}  // namespace

SceneFile ARScene(const Book& book, Lang lang, const Json& pages) {
    const std::string kind = "ARScene" + std::string(LangSuffix(lang));
    Scene scene(SceneName(book, kind));
    // No ground: the camera's picture shows through around the widgets.
    Node& canvas = scene.Root("Canvas");
    SpeaksLanguage(canvas, lang);
    // The window's page lies between 350 and 1420 px from the top, its page controls below it
    // down to 1560: the scene's own widgets keep to the bands above and below.
    Text(canvas, "Title", {40, 20, 1000, 100},
         std::string(book.title.In(lang)) + " · " + std::string(kPages.In(lang)), font::Heading);
    std::vector<const Json*> bookPages;
    for (const Json& page : pages.at("pages"))
        if (page.at("book") == book.pagesBook) bookPages.push_back(&page);
    if (bookPages.empty()) Fail(scene.Name(), "the page table has no page of this book");
    Text(canvas, "Hint", {40, 120, 1000, 220}, kHint.In(lang), font::Small);

    const std::string_view form = lang == Lang::En ? book.arFormEn : book.arFormHi;
    if (!form.empty()) TellUsButton(canvas, {40, 1575, 480, 140}, lang);
    bool turnButton = false;
    for (const Json* page : bookPages)
        turnButton = turnButton || page->at("name") == "DinoHeartPage";
    if (turnButton)
        // No icon: the label keeps to one line in the band under the page.
        MakeButton(canvas, "TurnButton", {560, 1575, 480, 140}, kTurn.In(lang), {}, palette::Sun);
    BottomBarWithQuit(scene, canvas, lang, LoadOp(book, "LanguageSelection"));
    if (!form.empty()) FeedbackOverlay(canvas, form, kLiked.In(lang), lang);

    // How to play, over everything until it is closed.
    Node& help = Panel(canvas, "Help", {0, 0, kCanvasWidth, kCanvasHeight}, palette::Shade);
    Json exit = Json::object();
    exit["type"] = "SceneExit";
    help.Add(std::move(exit));
    Picture(help, "Picture", {340, 120, 400, 400}, "ui/ar.png");
    std::string list(kFind.In(lang));
    for (const Json* page : bookPages)
        list += "\n" + page->at("title").at(LangDir(lang)).get<std::string>();
    Text(help, "Pages", {60, 560, 960, 620}, list, font::Body);
    Text(help, "Hint", {60, 1190, 960, 300}, kHint.In(lang), font::Body);
    MakeButton(help, "GotItButton", {290, 1560, 500, 160}, kGotIt.In(lang),
               {{help.Path(), "SceneExit", "ExitScene"}}, palette::Sun, "ui/star.png");

    Node& narrations = scene.Root("Narrations");
    // Inactive: the controllers' start steps run when their page is found, not at scene start.
    Node& organs = scene.Root("Organs").Inactive();
    for (const Json* page : bookPages) Page(scene, narrations, organs, *page, lang);
    AddNavigation(scene);
    return {scene.Name(), {}, scene.ToJson()};
}

}  // namespace arbook::scenes
