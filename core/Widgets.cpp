/*
 * Binds the widgets' scene data names to their members, gathers the engine's component types into
 * one registry, and runs a button's click. The Register functions only describe a type;
 * RegisterEngineTypes is what adds the types to the registry it is given. Click works on the
 * fields described here, running the onClick operations before it fires clicked_.
 */
#include "core/Widgets.h"

#include "core/Audio.h"
#include "core/InputField.h"
#include "core/Model.h"
#include "core/Tracking.h"
#include "core/Video.h"

#include "core/EngineTypes.h"

namespace arbook {

void Label::Register(TypeBuilder<Label>& type) {
    type.Field("text", &Label::text)
        .Field("color", &Label::color)
        .Field("fontSize", &Label::fontSize)
        .Field("alignTop", &Label::alignTop);
}

void Image::Register(TypeBuilder<Image>& type) {
    type.Field("color", &Image::color).Field("picture", &Image::picture);
}

void Button::Register(TypeBuilder<Button>& type) {
    type.Field("interactable", &Button::interactable)
        .OptionalField("image", &Button::image)
        .Field("onClick", &Button::onClick);
}

void Button::Click() {
    // A click on a disabled button, or on one whose object or a parent is inactive, does nothing
    // at all.
    if (!interactable || !Owner().ActiveInHierarchy()) return;
    // A handler may load a scene or destroy this button: run from a copy, and stop once gone.
    const auto bindings = onClick;
    for (const auto& binding : bindings)
        if (Component* target = binding.target.Get()) binding.op->call(*target);
    clicked_.Fire(*this);
}

// Unlike the other widgets here, Panel exposes operations and no fields.
void Panel::Register(TypeBuilder<Panel>& type) {
    type.Op("Show", &Panel::Show).Op("Hide", &Panel::Hide);
}

void Model::Register(TypeBuilder<Model>& type) {
    type.Field("model", &Model::model);
}

void ScreenLanguage::Register(TypeBuilder<ScreenLanguage>& type) {
    type.Field("language", &ScreenLanguage::language);
}

// Add is instantiated with each class itself, so the headers defining these types have to be
// included above.
void RegisterEngineTypes(ComponentRegistry& registry) {
    registry.Add<Label>();
    registry.Add<Image>();
    registry.Add<Button>();
    registry.Add<InputField>();
    registry.Add<VirtualButton>();
    registry.Add<ImageTarget>();
    registry.Add<AudioSource>();
    registry.Add<VideoPlayer>();
    registry.Add<ScrollList>();
    registry.Add<Model>();
    registry.Add<Panel>();
    registry.Add<ScreenLanguage>();
}

}  // namespace arbook
