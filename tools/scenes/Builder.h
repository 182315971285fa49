#pragma once
// The scene builder: objects placed in reference pixels of the 1080x1920 portrait canvas and the
// widgets the bundled screens are made of. A box is given in pixels inside its parent, y from the
// parent's top edge, and written as anchors (fractions of the parent), so a screen scales with
// the window. Every widget checks the screen rules as it is made: buttons at least 120 px on the
// short side, text at least 40 px and inside its box.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace arbook::scenes {

using Json = nlohmann::ordered_json;

inline constexpr double kCanvasWidth = 1080;
inline constexpr double kCanvasHeight = 1920;

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};

struct Colour {
    double r, g, b, a = 1;
};

// The bundled screens' palette: dark ink on warm paper, friendly fills for buttons.
namespace palette {
inline constexpr Colour Paper{0.99, 0.96, 0.88};
inline constexpr Colour Card{1, 1, 1};
inline constexpr Colour Ink{0.12, 0.12, 0.2};
inline constexpr Colour Soft{0.3, 0.3, 0.38};
inline constexpr Colour Sun{0.98, 0.75, 0.2};
inline constexpr Colour Sky{0.55, 0.8, 0.95};
inline constexpr Colour Mint{0.6, 0.88, 0.7};
inline constexpr Colour Rose{0.96, 0.66, 0.66};
inline constexpr Colour Field{0.94, 0.94, 0.96};
inline constexpr Colour Mist{0.85, 0.93, 0.98};
// A registration form's status lines: what is right, what is missing.
inline constexpr Colour Valid{0.05, 0.45, 0.15};
inline constexpr Colour Invalid{0.75, 0.1, 0.1};
// A sheet over the whole screen, and a dialog's sheet, under its card.
inline constexpr Colour Shade{1, 1, 1, 1};
inline constexpr Colour Sheet{0.9, 0.87, 0.8};
}  // namespace palette

// Font sizes of the screens, in reference pixels.
namespace font {
inline constexpr double Title = 64;
inline constexpr double Heading = 52;
inline constexpr double Body = 44;
inline constexpr double Button = 48;
inline constexpr double Small = 40;
}  // namespace font

struct Binding {
    std::string object;
    std::string component;
    std::string op;
};

class Node {
  public:
    Node(std::string name, std::string path, double width, double height)
        : name_(std::move(name)),
          path_(std::move(path)),
          width_(width),
          height_(height),
          frame_{0, 0, width, height} {}

    // A child placed at `box` inside this object's frame: the whole object, or the part of it
    // that Frame chose.
    Node& Child(std::string_view name, Box box);
    // A child that fills the frame.
    Node& Fill(std::string_view name);
    // From here on children are placed inside `box` of this object, as if it were that big: a
    // sheet over the screen holds its dialog's card and the card's contents.
    Node& Frame(Box box);

    Node& Add(Json component);
    Node& Inactive() {
        active_ = false;
        return *this;
    }

    const std::string& Path() const { return path_; }
    // The frame's size.
    double Width() const { return frame_.w; }
    double Height() const { return frame_.h; }
    Json ToJson() const;

  private:
    std::string name_;
    std::string path_;
    double width_, height_;
    Box frame_;
    bool active_ = true;
    Json rect_;
    Json components_ = Json::array();
    std::vector<std::unique_ptr<Node>> children_;
};

class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    // A top-level object the size of the canvas; its children are placed as if in a parent of
    // `width` x `height` (a template laid out for the list its copies go to).
    Node& Root(std::string_view name, double width = kCanvasWidth, double height = kCanvasHeight);
    const std::string& Name() const { return name_; }
    Json ToJson() const;

  private:
    std::string name_;
    std::vector<std::unique_ptr<Node>> roots_;
};

// Components as scene data writes them.
Json ColourJson(Colour colour);
Json BindingJson(const Binding& binding);
Json Bindings(const std::vector<Binding>& bindings);
Json LabelComponent(std::string_view text, double size, Colour colour = palette::Ink);
Json ImageComponent(Colour colour, std::string_view picture = {});

// Widgets.
// A panel is opaque: what lies under it is hidden, never half seen through it.
Node& Panel(Node& parent, std::string_view name, Box box, Colour colour);
// A dialog, hidden at first: an opaque sheet over the whole of `parent`, which hides what lies
// under it and takes the presses that land beside the dialog, holding a card of `colour` at
// `card` as its first child ("Card"); what the dialog holds is placed inside the card.
Node& Dialog(Node& parent, std::string_view name, Box card, Colour colour);
// A dialog that buttons open and close through its `Panel`'s Show and Hide.
Node& Overlay(Node& parent, std::string_view name, Box card, Colour colour);
Node& Text(Node& parent, std::string_view name, Box box, std::string_view text, double size,
           Colour colour = palette::Ink);
// Text that starts at the top of its box, for paragraphs read side by side.
Node& Paragraph(Node& parent, std::string_view name, Box box, std::string_view text, double size,
                Colour colour = palette::Ink);
Node& Picture(Node& parent, std::string_view name, Box box, std::string_view picture);
// A button whose label fills it, or sits right of its icon when it has one: an icon as high as
// the button leaves it, or one of the side given.
Node& MakeButton(Node& parent, std::string_view name, Box box, std::string_view label,
                 const std::vector<Binding>& onClick, Colour colour = palette::Sun,
                 std::string_view icon = {}, double iconSide = 0);
// A button that is its picture alone, for a control a child knows by sight (the speaker).
Node& IconButton(Node& parent, std::string_view name, Box box, std::string_view icon,
                 const std::vector<Binding>& onClick);
Node& InputField(Node& parent, std::string_view name, Box box);
Node& ScrollList(Node& parent, std::string_view name, Box box, double spacing);
// An item of a scroll list: the list stacks its items from its top edge down. Items leave room at
// the list's right edge, where the window draws the bar of a list that holds more than it shows.
Node& ListItem(Node& list, std::string_view name, double height);
inline constexpr double kScrollBarRoom = 40;
double ListItemWidth(const Node& list);

// The height a text needs in a box `width` wide, wrapped at words: an estimate on the generous
// side, from the widths of Latin and Devanagari letters.
double TextHeight(std::string_view text, double size, double width);

// A no-break space: the window never breaks a line there.
inline constexpr char32_t kNoBreakSpace = U'\u00A0';
inline constexpr std::string_view kNoBreak = "\u00A0";
// The dot between the English and the Hindi of a line in both languages.
inline constexpr std::string_view kBetweenLanguages = "·";
// Words that the window keeps on one line: a name of two words ("मुख्य पन्ना"), a short phrase.
std::string KeepTogether(std::string_view words);
// Each line of a text with its last two words kept together, so that no line of a button's
// label, nor a paragraph, ends with a word alone ("सब कुछ / मिटा दें", never "सब कुछ मिटा / दें").
std::string KeepLastPair(std::string_view text);

// Scene texts fill their boxes' numbers as scene data needs them, e.g. "Narrations/" + name.
std::string Join(std::string_view a, std::string_view b);

// A broken rule stops the generator with one line naming the object.
[[noreturn]] void Fail(const std::string& where, const std::string& what);

}  // namespace arbook::scenes
