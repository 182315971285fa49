#pragma once
// The run's one uniform generator. The mapping to a range is our own rather than the standard
// library's distributions, whose output differs between library versions: a seed reproduces a run
// on any machine.

#include <cstdint>
#include <random>

#include "core/Services.h"

namespace arbook {

class Rng final : public RandomSource {
  public:
    explicit Rng(std::uint64_t seed) : engine_(seed) {}
    static std::uint64_t FreshSeed() {
        return (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    }

    int Range(int n) override {
        if (n <= 0) return 0;
        const auto span = static_cast<std::uint64_t>(n);
        // Rejection keeps every value equally likely.
        const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % span;
        std::uint64_t draw = engine_();
        while (draw >= limit) draw = engine_();
        return static_cast<int>(draw % span);
    }

  private:
    std::mt19937_64 engine_;
};

}  // namespace arbook
