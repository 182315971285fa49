/*
 * Builds a tree of named objects in pixel boxes and turns it into the JSON of a scene. A scene
 * owns its root nodes and each node owns its children; the widget functions below place a child
 * through Child, hang components on it with Add and return the node for further calls. Child is
 * where pixels become anchors, so every position passes its bounds check. Nothing is repaired or
 * reported back: a broken rule ends the program through Fail. ToJson then walks the finished tree,
 * leaving out whatever has its default value.
 */
#include "tools/scenes/Builder.h"

#include <cmath>
#include <cstdint>
#include <iostream>

namespace arbook::scenes {
namespace {

// Also the least height of an input field. Exactly 120 passes, since the checks compare with a
// plain less-than.
constexpr double kMinButtonSide = 120;
constexpr double kMinText = 40;

// Four decimals; whole numbers are written without a fraction.
Json Number(double value) {
    // Rounding comes before the test for a whole number, so 0.99996 is written as the integer 1,
    // and a third as 0.3333.
    const double rounded = std::round(value * 10000) / 10000;
    if (rounded == std::floor(rounded)) return static_cast<std::int64_t>(rounded);
    return rounded;
}

Json Pair(double a, double b) {
    return Json::array({Number(a), Number(b)});
}

// The code points of UTF-8 text; the generator's own tables are well formed.
std::vector<char32_t> CodePoints(std::string_view text) {
    // The lead byte gives the length and its own low bits; each following byte adds six. For E0 A4
    // AD the lead leaves 0, then 0x24, then 0x24 << 6 | 0x2D = 0x92D. The test of i + k keeps a
    // sequence cut short at the end from reading past the text.
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1   ? lead
                         : length == 2 ? lead & 0x1Fu
                         : length == 3 ? lead & 0x0Fu
                                       : lead & 0x07u;
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        points.push_back(point);
        i += length;
    }
    return points;
}

bool Devanagari(char32_t point) {
    return point >= 0x0900 && point <= 0x097F;
}

// Vowel signs, the virama and the nasal signs sit on or beside a letter.
bool DevanagariMark(char32_t point) {
    return (point >= 0x0900 && point <= 0x0903) || (point >= 0x093A && point <= 0x094F) ||
           (point >= 0x0951 && point <= 0x0957) || point == 0x0962 || point == 0x0963;
}

double Advance(char32_t point) {
    if (DevanagariMark(point)) return 0.25;
    if (Devanagari(point)) return 0.66;
    if (point == U' ' || point == kNoBreakSpace) return 0.28;
    if (point >= U'A' && point <= U'Z') return 0.68;
    if (point >= U'0' && point <= U'9') return 0.57;
    if (point >= U'a' && point <= U'z') return point == U'm' || point == U'w' ? 0.85 : 0.55;
    if (point < 0x80) return 0.34;
    return 0.6;
}

// Words laid out as one: the widths of the runs between spaces, where a line may break.
std::vector<double> WordWidths(std::string_view text, double size) {
    // Starts with one empty word, so the result is never empty. A no-break space does not split:
    // words joined by one are measured as a single word, 0.28 of the size for the space included.
    std::vector<double> widths(1, 0);
    for (const char32_t point : CodePoints(text)) {
        if (point == U' ' || point == U'\n')
            widths.push_back(0);
        else
            widths.back() += Advance(point) * size;
    }
    return widths;
}

}  // namespace

void Fail(const std::string& where, const std::string& what) {
    std::cerr << "make-scenes: " << where << ": " << what << "\n";
    std::exit(1);
}

std::string Join(std::string_view a, std::string_view b) {
    std::string joined(a);
    joined += '/';
    joined += b;
    return joined;
}

std::string KeepTogether(std::string_view words) {
    std::string kept;
    for (const char c : words) {
        if (c == ' ')
            kept += kNoBreak;
        else
            kept += c;
    }
    return kept;
}

// Works line by line, swapping the last plain space of each for a no-break one: "a b c" can then
// break only after "a". A line of one word stays as it is.
std::string KeepLastPair(std::string_view text) {
    std::string kept;
    std::size_t begin = 0;
    // With <= an empty text, or the empty line after a final newline, still gets its turn. On the
    // last line end is the text's size, so begin moves past it and the loop stops.
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        std::string line(text.substr(begin, end - begin));
        // The space after the dot between the languages is where a line of both may break.
        const std::size_t last = line.rfind(' ');
        if (last != std::string::npos && !line.substr(0, last).ends_with(kBetweenLanguages))
            line.replace(last, 1, kNoBreak);
        kept += line;
        if (end < text.size()) kept += '\n';
        begin = end + 1;
    }
    return kept;
}

// Fills lines greedily, word by word. At size 40 and width 216 there is room for 200: "Hello"
// takes 115.2, and a gap of 11.2 with "world" at 122 would make 248.4, so there are two lines and
// the height is 40 * (1.53 + 1.59) = 124.8. Empty text still counts as one line.
double TextHeight(std::string_view text, double size, double width) {
    const std::vector<char32_t> points = CodePoints(text);
    int lines = 1;
    double line = 0;
    double word = 0;
    const double room = width - 16;
    // Runs one step past the last character, so that the final word is placed like the others.
    for (std::size_t i = 0; i <= points.size(); ++i) {
        const bool end = i == points.size();
        if (end || points[i] == U' ' || points[i] == U'\n') {
            // The first word of a line is never wrapped, however long, and has no gap before it;
            // otherwise a wide word would leave an empty line above itself.
            if (line > 0 && line + 0.28 * size + word > room) {
                ++lines;
                line = word;
            } else {
                line += (line > 0 ? 0.28 * size : 0) + word;
            }
            // A word wider than the box is broken over lines of its own.
            while (line > room) {
                ++lines;
                line -= room;
            }
            word = 0;
            if (!end && points[i] == U'\n') {
                ++lines;
                line = 0;
            }
            continue;
        }
        word += Advance(points[i]) * size;
    }
    // The window's lines are as high as the Latin face's, the taller of the two: 1.48 of the
    // size on the reference canvas (Devanagari's alone 1.3). In a smaller window the pixel size
    // and the font's metrics round up: at most 1.53 for the first line, 1.59 for each after it.
    return size * (1.53 + 1.59 * (lines - 1));
}

// The box is checked against the frame, then shifted by the frame's corner and divided by the size
// of the whole object, because anchors are fractions of the object and not of its frame. The
// tolerance of 0.01 lets boxes computed with fractions touch the edge. Children are held by
// pointer, so the returned reference stays good when more are added.
Node& Node::Child(std::string_view name, Box box) {
    if (name.empty() || name.find('/') != std::string_view::npos)
        Fail(path_, "a child's name must be non-empty and without '/'");
    for (const auto& child : children_)
        if (child->name_ == name) Fail(Join(path_, name), "two children share this name");
    if (box.w <= 0 || box.h <= 0 || box.x < -0.01 || box.y < -0.01 ||
        box.x + box.w > frame_.w + 0.01 || box.y + box.h > frame_.h + 0.01)
        Fail(Join(path_, name), "the box lies outside its parent");
    auto child = std::make_unique<Node>(std::string(name), Join(path_, name), box.w, box.h);
    box.x += frame_.x;
    box.y += frame_.y;
    child->rect_ = Json::object();
    // Anchors count y from the bottom, boxes from the top, so the box's lower edge gives the
    // minimum. On a 1080x1920 canvas a box at 40, 40 of 1000x120 gets anchorMin 0.037, 0.9167 and
    // anchorMax 0.963, 0.9792.
    child->rect_["anchorMin"] = Pair(box.x / width_, 1 - (box.y + box.h) / height_);
    child->rect_["anchorMax"] = Pair((box.x + box.w) / width_, 1 - box.y / height_);
    children_.push_back(std::move(child));
    return *children_.back();
}

Node& Node::Fill(std::string_view name) {
    Node& child = Child(name, {0, 0, frame_.w, frame_.h});
    // A null rect is left out by ToJson. It is dropped only when the frame is the whole object;
    // inside a smaller frame the anchors are still needed.
    if (frame_.x == 0 && frame_.y == 0 && frame_.w == width_ && frame_.h == height_)
        child.rect_ = Json();
    return child;
}

Node& Node::Frame(Box box) {
    // The box is relative to the current frame, so repeated calls nest. Children already placed
    // keep their anchors, while Width and Height now give the new frame's size.
    frame_ = {frame_.x + box.x, frame_.y + box.y, box.w, box.h};
    return *this;
}

Node& Node::Add(Json component) {
    // One component of each type per object. Every component must carry a "type", which is what is
    // compared here.
    for (const Json& existing : components_)
        if (existing["type"] == component["type"])
            Fail(path_, "a second " + component["type"].get<std::string>() + " component");
    components_.push_back(std::move(component));
    return *this;
}

Json Node::ToJson() const {
    Json object = Json::object();
    object["name"] = name_;
    if (!active_) object["active"] = false;
    if (!rect_.is_null()) object["rect"] = rect_;
    if (!components_.empty()) object["components"] = components_;
    if (!children_.empty()) {
        Json children = Json::array();
        // Children are written in the order they were made, so the order of calls in a screen's
        // code is the order in the scene data.
        for (const auto& child : children_) children.push_back(child->ToJson());
        object["children"] = std::move(children);
    }
    return object;
}

// The size only sets what the children's pixels are divided by; it is not written, as a root has
// no rect.
Node& Scene::Root(std::string_view name, double width, double height) {
    for (const auto& root : roots_)
        if (root->Path() == name)
            Fail(name_ + ": " + std::string(name), "two roots share this name");
    roots_.push_back(std::make_unique<Node>(std::string(name), std::string(name), width, height));
    return *roots_.back();
}

Json Scene::ToJson() const {
    Json objects = Json::array();
    for (const auto& root : roots_) objects.push_back(root->ToJson());
    Json scene = Json::object();
    scene["objects"] = std::move(objects);
    return scene;
}

Json ColourJson(Colour colour) {
    return Json::array({Number(colour.r), Number(colour.g), Number(colour.b), Number(colour.a)});
}

Json BindingJson(const Binding& binding) {
    Json json = Json::object();
    json["object"] = binding.object;
    json["component"] = binding.component;
    json["op"] = binding.op;
    return json;
}

Json Bindings(const std::vector<Binding>& bindings) {
    Json list = Json::array();
    for (const Binding& binding : bindings) list.push_back(BindingJson(binding));
    return list;
}

Json LabelComponent(std::string_view text, double size, Colour colour) {
    Json label = Json::object();
    label["type"] = "Label";
    label["text"] = std::string(text);
    label["color"] = ColourJson(colour);
    label["fontSize"] = Number(size);
    return label;
}

Json ImageComponent(Colour colour, std::string_view picture) {
    Json image = Json::object();
    image["type"] = "Image";
    image["color"] = ColourJson(colour);
    if (!picture.empty()) image["picture"] = std::string(picture);
    return image;
}

Node& Panel(Node& parent, std::string_view name, Box box, Colour colour) {
    Node& panel = parent.Child(name, box);
    if (colour.a < 1) Fail(panel.Path(), "a panel that shows what lies under it");
    return panel.Add(ImageComponent(colour));
}

Node& Dialog(Node& parent, std::string_view name, Box card, Colour colour) {
    // The sheet covers the parent's current frame, which is the whole parent only if Frame has not
    // narrowed it.
    Node& sheet = Panel(parent, name, {0, 0, parent.Width(), parent.Height()}, palette::Sheet);
    Panel(sheet, "Card", card, colour);
    // The frame is set after "Card" is placed; the other way round the card would be shifted by
    // its own corner. What is added later becomes a sibling of "Card", not its child, so paths run
    // through the sheet and the name "Card" is taken.
    return sheet.Frame(card).Inactive();
}

Node& Overlay(Node& parent, std::string_view name, Box card, Colour colour) {
    // This "Panel" is a component type in the scene data, unlike the function Panel, which adds an
    // "Image"; the sheet can therefore carry both.
    Json openable = Json::object();
    openable["type"] = "Panel";
    return Dialog(parent, name, card, colour).Add(std::move(openable));
}

namespace {

// Shared by Text and Paragraph, which differ only in alignTop. The 16 px taken off the width must
// agree with the room TextHeight allows, or the two checks would judge different boxes. Ten
// letters of 0.55 at size 40 take 220, so their box must be at least 236 wide.
Node& TextNode(Node& parent, std::string_view name, Box box, std::string_view text, double size,
               Colour colour, bool top) {
    Node& node = parent.Child(name, box);
    if (size < kMinText) Fail(node.Path(), "text smaller than 40 px");
    // The window breaks lines between words only: a longer word runs out of its box.
    for (const double word : WordWidths(text, size))
        if (word > box.w - 16)
            Fail(node.Path(), "a word of \"" + std::string(text) + "\" is wider than its box");
    if (TextHeight(text, size, box.w) > box.h)
        Fail(node.Path(), "the text does not fit its box: \"" + std::string(text) + "\" needs " +
                              std::to_string(TextHeight(text, size, box.w)) + " px");
    Json label = LabelComponent(text, size, colour);
    if (top) label["alignTop"] = true;
    return node.Add(std::move(label));
}

}  // namespace

Node& Text(Node& parent, std::string_view name, Box box, std::string_view text, double size,
           Colour colour) {
    return TextNode(parent, name, box, text, size, colour, false);
}

Node& Paragraph(Node& parent, std::string_view name, Box box, std::string_view text, double size,
                Colour colour) {
    return TextNode(parent, name, box, text, size, colour, true);
}

Node& Picture(Node& parent, std::string_view name, Box box, std::string_view picture) {
    return parent.Child(name, box).Add(ImageComponent(palette::Card, picture));
}

Node& MakeButton(Node& parent, std::string_view name, Box box, std::string_view label,
                 const std::vector<Binding>& onClick, Colour colour, std::string_view icon,
                 double iconSide) {
    Node& button = parent.Child(name, box);
    if (std::min(box.w, box.h) < kMinButtonSide)
        Fail(button.Path(), "a button smaller than 120 px on its short side");
    button.Add(ImageComponent(colour));
    Json component = Json::object();
    component["type"] = "Button";
    component["image"] = button.Path();
    if (!onClick.empty()) component["onClick"] = Bindings(onClick);
    button.Add(std::move(component));
    const double pad = 14;
    // Without an icon the label starts at the padding. With one in a button 160 high, the side is
    // 160 - 28 = 132 and the label starts at 132 + 28 = 160, which leaves it the button's width
    // less 174.
    double textX = pad;
    if (!icon.empty()) {
        const double side = iconSide > 0 ? iconSide : box.h - 2 * pad;
        Picture(button, "Icon", {pad, (box.h - side) / 2, side, side}, icon);
        textX = side + 2 * pad;
    }
    // The label goes through the checks of Text, and its last two words now count as one, so a
    // button must be wide enough for that pair on a single line.
    Text(button, "Label", {textX, 0, box.w - textX - pad, box.h}, KeepLastPair(label),
         font::Button);
    return button;
}

Node& IconButton(Node& parent, std::string_view name, Box box, std::string_view icon,
                 const std::vector<Binding>& onClick) {
    Node& button = parent.Child(name, box);
    if (std::min(box.w, box.h) < kMinButtonSide)
        Fail(button.Path(), "a button smaller than 120 px on its short side");
    button.Add(ImageComponent(palette::Card, icon));
    Json component = Json::object();
    component["type"] = "Button";
    component["image"] = button.Path();
    // Written even when empty, whereas MakeButton leaves the key out.
    component["onClick"] = Bindings(onClick);
    return button.Add(std::move(component));
}

Node& InputField(Node& parent, std::string_view name, Box box) {
    Node& field = parent.Child(name, box);
    if (box.h < kMinButtonSide) Fail(field.Path(), "an input field lower than 120 px");
    Json input = Json::object();
    input["type"] = "InputField";
    return field.Add(ImageComponent(palette::Field)).Add(std::move(input));
}

Node& ScrollList(Node& parent, std::string_view name, Box box, double spacing) {
    Json list = Json::object();
    list["type"] = "ScrollList";
    list["spacing"] = Number(spacing);
    return parent.Child(name, box).Add(std::move(list));
}

Node& ListItem(Node& list, std::string_view name, double height) {
    // Every item is placed at the list's top, since the list does the stacking; only the size
    // matters. The height is capped because Child refuses a box taller than its parent: 900 asked
    // for in a list 700 high becomes 700.
    return list.Child(name, {0, 0, ListItemWidth(list), std::min(height, list.Height())});
}

double ListItemWidth(const Node& list) {
    return list.Width() - kScrollBarRoom;
}

}  // namespace arbook::scenes
