/*
 * Checks a requested rectangle against its texture before any sprite is made.
 */
#include "core/Picture.h"

namespace arbook {

std::optional<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, PixelRect rect,
                                     Vec2 pivot) {
    if (texture == nullptr || !(rect.width > 0) || !(rect.height > 0) || rect.x < 0 || rect.y < 0)
        return std::nullopt;
    // Touching the edge is allowed: x 60 plus width 40 fits a texture 100 wide.
    if (rect.x + rect.width > static_cast<float>(texture->width) ||
        rect.y + rect.height > static_cast<float>(texture->height))
        return std::nullopt;
    return Sprite(std::move(texture), rect, pivot);
}

}  // namespace arbook
