#pragma once
// One walk over what a reader can see and hear: the objects active in the hierarchy, in scene
// order (the scene's tree depth first, then the kept-alive objects), each with its widgets in the
// order they are declared. The runner's dump and the window's renderer are both visitors of it,
// so they can never disagree on what is shown.

namespace arbook {

class Object;
class SceneGraph;
class Label;
class Image;
class Button;
class InputField;
class ScrollList;
class VideoPlayer;
class AudioSource;
class ImageTarget;
class VirtualButton;
class Model;
class ScreenLanguage;

class UiVisitor {
  public:
    virtual ~UiVisitor() = default;
    // Before the object's widgets; LeaveObject follows after everything below it.
    virtual void EnterObject(const Object&) {}
    virtual void LeaveObject(const Object&) {}

    virtual void VisitLabel(const Object&, const Label&) {}
    virtual void VisitImage(const Object&, const Image&) {}
    virtual void VisitButton(const Object&, const Button&) {}
    virtual void VisitInputField(const Object&, const InputField&) {}
    virtual void VisitScrollList(const Object&, const ScrollList&) {}
    virtual void VisitVideoPlayer(const Object&, const VideoPlayer&) {}
    virtual void VisitAudioSource(const Object&, const AudioSource&) {}
    virtual void VisitImageTarget(const Object&, const ImageTarget&) {}
    virtual void VisitVirtualButton(const Object&, const VirtualButton&) {}
    virtual void VisitModel(const Object&, const Model&) {}
    virtual void VisitScreenLanguage(const Object&, const ScreenLanguage&) {}
};

// The whole active scene and the kept-alive objects.
void WalkUi(const SceneGraph& graph, UiVisitor& visitor);
// One object, when it is active in the hierarchy, and what is active below it.
void WalkUi(const Object& subtree, UiVisitor& visitor);

}  // namespace arbook
