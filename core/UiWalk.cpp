/*
 * Walks the live, active objects depth first and calls the visitor method that matches each
 * widget's concrete type. WalkUi and WalkChildren call each other: the first handles one object
 * and its components, the second passes on its children in index order. The walk keeps no state of
 * its own, so whatever a visitor needs to remember between calls it must hold itself.
 */
#include "core/UiWalk.h"

#include "core/Audio.h"
#include "core/InputField.h"
#include "core/Model.h"
#include "core/SceneGraph.h"
#include "core/Tracking.h"
#include "core/Video.h"
#include "core/Widgets.h"

namespace arbook {
namespace {

void VisitComponent(const Object& object, const Component& component, UiVisitor& visitor) {
    // The first matching cast wins, so a component gets at most one visit; one that matches no
    // branch is passed over silently.
    if (const auto* label = dynamic_cast<const Label*>(&component))
        visitor.VisitLabel(object, *label);
    else if (const auto* image = dynamic_cast<const Image*>(&component))
        visitor.VisitImage(object, *image);
    else if (const auto* button = dynamic_cast<const Button*>(&component))
        visitor.VisitButton(object, *button);
    else if (const auto* input = dynamic_cast<const InputField*>(&component))
        visitor.VisitInputField(object, *input);
    else if (const auto* list = dynamic_cast<const ScrollList*>(&component))
        visitor.VisitScrollList(object, *list);
    else if (const auto* video = dynamic_cast<const VideoPlayer*>(&component))
        visitor.VisitVideoPlayer(object, *video);
    else if (const auto* audio = dynamic_cast<const AudioSource*>(&component))
        visitor.VisitAudioSource(object, *audio);
    else if (const auto* target = dynamic_cast<const ImageTarget*>(&component))
        visitor.VisitImageTarget(object, *target);
    else if (const auto* printed = dynamic_cast<const VirtualButton*>(&component))
        visitor.VisitVirtualButton(object, *printed);
    else if (const auto* model = dynamic_cast<const Model*>(&component))
        visitor.VisitModel(object, *model);
    else if (const auto* language = dynamic_cast<const ScreenLanguage*>(&component))
        visitor.VisitScreenLanguage(object, *language);
}

void WalkChildren(const Object& parent, UiVisitor& visitor) {
    for (std::size_t i = 0; i < parent.ChildCount(); ++i) WalkUi(parent.Child(i), visitor);
}

}  // namespace

void WalkUi(const Object& subtree, UiVisitor& visitor) {
    // Returning before EnterObject keeps enter and leave calls paired, and drops everything below
    // an inactive object as well.
    if (!subtree.Alive() || !subtree.ActiveInHierarchy()) return;
    visitor.EnterObject(subtree);
    for (std::size_t i = 0; i < subtree.ComponentCount(); ++i) {
        const Component& component = subtree.ComponentAt(i);
        if (component.Alive()) VisitComponent(subtree, component, visitor);
    }
    // For A with a child B the order is enter A, A's widgets, enter B, leave B, leave A.
    WalkChildren(subtree, visitor);
    visitor.LeaveObject(subtree);
}

void WalkUi(const SceneGraph& graph, UiVisitor& visitor) {
    // Starts at the children, so the two roots themselves are never reported to the visitor.
    WalkChildren(graph.SceneRoot(), visitor);
    WalkChildren(graph.KeepAliveRoot(), visitor);
}

}  // namespace arbook
