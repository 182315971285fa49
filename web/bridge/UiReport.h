#pragma once
// What the page draws, as the UI walk reports it (core/UiWalk.h): one JSON tree of the objects
// shown, each placed in its parent in reference pixels (x right, y down from the parent's top-left
// corner), with its widgets. The page builds its elements from it and holds no logic of its own:
// it sends back what the reader does to a widget by the widget's id, which the bridge looks up in
// the last report before it hands the input to the engine's input driver.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace arbook {

class Button;
class InputField;
class SceneGraph;
class ImageTarget;
class VirtualButton;

// What the page's sound panel shows, and the caption band.
struct SoundReport {
    struct Bus {
        int volume = 0;  // 0 to 100
        bool muted = false;
    };
    bool shown = false;  // false: no mixer (the runner's scripts)
    Bus music, narration;
    bool captions = false;
    std::string caption;  // what the narration that plays says; empty when none shows
};

struct UiReport {
    std::string json;
    std::unordered_map<std::uintptr_t, Button*> buttons;
    std::unordered_map<std::uintptr_t, InputField*> fields;
    std::unordered_map<std::uintptr_t, VirtualButton*> prints;
    // The virtual pages, in scene order.
    std::vector<ImageTarget*> pages;
};

// `scene`: the active scene's file in the bundle, which the page fetches the sounds of.
UiReport ReportUi(const SceneGraph& graph, const std::string& scene, const SoundReport& sound);

}  // namespace arbook
