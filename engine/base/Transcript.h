#pragma once
// The headless run's record: one line per event, "<frame> <event> <details>". Services report
// what they do here; with no stream attached (the desktop window) nothing is written.

#include <cstdint>
#include <ostream>
#include <string_view>

#include "core/Text.h"

namespace arbook {

class Transcript {
  public:
    explicit Transcript(std::ostream* out = nullptr) : out_(out) {}

    // Whether lines go anywhere: callers skip building details that nobody reads.
    bool Enabled() const { return out_ != nullptr; }
    void SetFrame(std::uint64_t frame) { frame_ = frame; }
    std::uint64_t Frame() const { return frame_; }

    void Emit(std::string_view event, std::string_view details = {}) {
        if (out_ == nullptr) return;
        *out_ << frame_ << ' ' << event;
        // Details may carry text from outside (an address, an object's name): a line break or a
        // NUL in it is escaped, so that an event stays one line.
        if (!details.empty()) *out_ << ' ' << OnOneLine(details);
        *out_ << '\n';
    }

  private:
    std::ostream* out_;
    std::uint64_t frame_ = 0;
};

}  // namespace arbook
