#pragma once
// The user-interface widgets the app drives. They are engine components declared in scene data
// like any other; the window draws them.

#include <optional>
#include <string_view>
#include <vector>

#include "core/Event.h"
#include "core/Object.h"
#include "core/Picture.h"
#include "core/Reflection.h"

namespace arbook {

class Label final : public Component {
  public:
    static constexpr std::string_view TypeName = "Label";
    static void Register(TypeBuilder<Label>& type);

    const Text& GetText() const { return text; }
    void SetText(Text value) { text = std::move(value); }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    // The text's height in reference pixels of the 1080x1920 canvas.
    float FontSize() const { return fontSize; }
    // A paragraph starts at the top of its box; a caption is centred in it.
    bool AlignTop() const { return alignTop; }

  private:
    Text text;
    Color color{0, 0, 0, 1};
    float fontSize = 48;
    bool alignTop = false;
};

class Image final : public Component {
  public:
    static constexpr std::string_view TypeName = "Image";
    static void Register(TypeBuilder<Image>& type);

    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    const AssetPath& Picture() const { return picture; }
    void SetPicture(AssetPath value) { picture = std::move(value); }
    // A picture made at run time (a downloaded one); drawn instead of the bundle's picture.
    const std::optional<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(Sprite value) { sprite_ = std::move(value); }

  private:
    Color color{1, 1, 1, 1};
    AssetPath picture;
    std::optional<Sprite> sprite_;
};

// Clicks reach the bindings from scene data and the handlers added at run time, in that order,
// only while the button is interactable and its object is active in the hierarchy.
class Button final : public Component {
  public:
    static constexpr std::string_view TypeName = "Button";
    static void Register(TypeBuilder<Button>& type);

    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    // The image the button draws with; none when the scene gives it none.
    Image* ButtonImage() const { return image.Get(); }
    void AddClickHandler(Event<>::Handler handler) { clicked_.Add(std::move(handler)); }

    // A click as the user makes it; ignored while not interactable or inactive.
    void Click();

  private:
    bool interactable = true;
    Ref<Image> image;
    std::vector<Binding> onClick;
    Event<> clicked_;
};

// Says which language a screen speaks, for what a front end draws of its own over it (the
// window's sound panel): "hi" for Hindi. A screen without one, or with any other, speaks English.
class ScreenLanguage final : public Component {
  public:
    static constexpr std::string_view TypeName = "ScreenLanguage";
    static void Register(TypeBuilder<ScreenLanguage>& type);

    bool Hindi() const { return language == "hi"; }

  private:
    std::string language = "en";
};

// Lets a button open or close the object it sits on (an overlay, a panel of choices) without a
// component of the app: scene data binds its Show and Hide, which work while it is hidden too.
class Panel final : public Component {
  public:
    static constexpr std::string_view TypeName = "Panel";
    static void Register(TypeBuilder<Panel>& type);

    void Show() { Owner().Show(); }
    void Hide() { Owner().Hide(); }
};

}  // namespace arbook
