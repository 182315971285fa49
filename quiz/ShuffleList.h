#pragma once
// The shuffle that presents a question's answer options in a fresh order each time it is shown.

#include <cstddef>
#include <utility>
#include <vector>

#include "core/Services.h"

namespace arbook {

class ShuffleList {
  public:
    // A new list holding every element of inputList (equal ones included) in a random order;
    // inputList is left as it was.
    //
    // The draws come from the runtime's shared generator rather than from a new, automatically
    // seeded generator per call, so that `--seed N` reproduces a whole game. Every draw is still
    // uniform, so every order stays equally likely.
    template <class E>
    static std::vector<E> ShuffleListItems(const std::vector<E>& inputList, RandomSource& random) {
        std::vector<E> working(inputList);
        std::vector<E> output;
        output.reserve(working.size());
        while (!working.empty()) {
            const auto index =
                static_cast<std::size_t>(random.Range(static_cast<int>(working.size())));
            output.push_back(std::move(working[index]));
            working.erase(working.begin() + static_cast<std::ptrdiff_t>(index));
        }
        return output;
    }

  protected:
    ShuffleList() = default;  // a holder of the one operation, never made
};

}  // namespace arbook
