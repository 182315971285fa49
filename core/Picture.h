#pragma once
// Pictures made at run time, such as a downloaded profile picture: a decoded image (a texture)
// and a picture cut from a rectangle of it with a pivot point.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/Values.h"

namespace arbook {

// A decoded image: 8-bit RGBA, rows from the top, `width * height * 4` bytes.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A rectangle in pixels of a texture, from its lower-left corner.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A picture: a rectangle of a texture, drawn around its pivot (a fraction of the rectangle, (0, 0)
// its lower-left corner).
class Sprite {
  public:
    // None when the rectangle is empty or reaches outside the texture.
    static std::optional<Sprite> Create(std::shared_ptr<const Texture> texture, PixelRect rect,
                                        Vec2 pivot);

    const Texture& Pixels() const { return *texture_; }
    const PixelRect& Rect() const { return rect_; }
    Vec2 Pivot() const { return pivot_; }

  private:
    Sprite(std::shared_ptr<const Texture> texture, PixelRect rect, Vec2 pivot)
        : texture_(std::move(texture)), rect_(rect), pivot_(pivot) {}

    std::shared_ptr<const Texture> texture_;
    PixelRect rect_;
    Vec2 pivot_;
};

}  // namespace arbook
