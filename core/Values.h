#pragma once
// Small value types shared by the app, the engine and the window.

#include <string>

namespace arbook {

// Four channels in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

// An orientation as a unit quaternion.
struct Quat {
    float w = 1, x = 0, y = 0, z = 0;
    friend bool operator==(const Quat&, const Quat&) = default;
};

// Where an object sits inside its parent's rectangle: anchors are fractions of the parent's
// rectangle, offsets are reference pixels of the 1080x1920 portrait canvas added to the anchored
// corners. The default fills the parent.
struct RectLayout {
    Vec2 anchorMin{0, 0};
    Vec2 anchorMax{1, 1};
    Vec2 offsetMin{0, 0};
    Vec2 offsetMax{0, 0};
    friend bool operator==(const RectLayout&, const RectLayout&) = default;
};

// A file of the content bundle, by its path relative to the bundle. The loader has checked that it
// exists when a scene holding it was accepted.
struct AssetPath {
    std::string path;
    friend bool operator==(const AssetPath&, const AssetPath&) = default;
};

// A scene of the bundle's scene list, by its name or one of its aliases. The loader has checked
// that the list names it when a scene holding it was accepted.
struct SceneName {
    std::string name;
    friend bool operator==(const SceneName&, const SceneName&) = default;
};

}  // namespace arbook
