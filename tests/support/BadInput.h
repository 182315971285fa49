#pragma once
// The ways a file from outside goes wrong, for the table of cases each reader's test runs: cut
// short, all zeros, nested without end, numbers no double (or no int) holds, bytes that are not
// UTF-8. A wrong type is each reader's own.

#include <string>

namespace arbook::test {

// The first half of a good file, as an interrupted copy leaves it.
inline std::string Truncated(const std::string& good) {
    return good.substr(0, good.size() / 2);
}

inline std::string Zeros() {
    return std::string(64, '\0');
}

// 100000 lists opened and never closed, and the same closed again.
inline std::string DeepOpen() {
    return std::string(100000, '[');
}
inline std::string DeepClosed() {
    return std::string(100000, '[') + std::string(100000, ']');
}

// "\xC3(" is a lead byte without its continuation, "\xFF" no UTF-8 byte at all.
inline constexpr const char* kNotUtf8 = "\xC3( \xFF";

}  // namespace arbook::test
