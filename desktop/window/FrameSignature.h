#pragma once
// What a frame would show, summed up in a number: everything the window reads to draw (the UI
// walk's widgets, the pages and their models, the view state, the sound panel and the caption, a
// video's or a camera's latest picture) goes in, so that a frame that would draw what is on the
// screen already is not drawn. It costs a walk of the widgets and no drawing.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Picture.h"
#include "core/Text.h"

namespace arbook {

class FrameSignature {
  public:
    // Whole numbers, enumerations, floats (by their bits) and pointers (by their address: what
    // lives at one address is the same thing while it lives).
    template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T> FrameSignature&
    Add(T value) {
        if constexpr (std::is_pointer_v<T>)
            Word(reinterpret_cast<std::uintptr_t>(value));
        else if constexpr (std::is_floating_point_v<T>)
            Word(std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(
                value));
        else
            Word(static_cast<std::uint64_t>(value));
        return *this;
    }
    FrameSignature& Add(std::string_view text) {
        Bytes(text.data(), text.size());
        return *this;
    }
    FrameSignature& Add(const Text& text) {
        Bytes(text.data(), text.size() * sizeof(char16_t));
        return *this;
    }
    // A picture made at run time is known by its pixels' address: the signature keeps the
    // pixels, so that no other picture comes to that address while a frame that showed it is
    // the one on the screen.
    FrameSignature& Add(const Sprite& sprite) {
        pictures_.push_back(sprite);
        Add(&sprite.Pixels());
        const PixelRect& rect = sprite.Rect();
        return Add(rect.x).Add(rect.y).Add(rect.width).Add(rect.height);
    }

    std::uint64_t Value() const { return hash_; }
    friend bool operator==(const FrameSignature& a, const FrameSignature& b) {
        return a.hash_ == b.hash_;
    }

  private:
    // Its length, then eight bytes a word (the last one filled out with zeros): long texts (the
    // consent panel's paragraphs) are signed every frame.
    void Bytes(const void* data, std::size_t size) {
        Word(size);
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t at = 0; at < size; at += sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + at, std::min(sizeof word, size - at));
            Word(word);
        }
    }
    // FNV-1a over 64-bit words: cheap, and a change of any word changes the sum.
    void Word(std::uint64_t word) {
        hash_ ^= word;
        hash_ *= 0x100000001b3ULL;
        hash_ ^= hash_ >> 29;
    }

    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
    std::vector<Sprite> pictures_;
};

}  // namespace arbook
