#pragma once
// The ways a file from outside goes wrong, for the table of cases each reader's test runs: cut
// short, all zeros, nested without end, numbers no double (or no int) holds, bytes that are not
// UTF-8, more bytes than the reader takes. A wrong type is each reader's own.

#include <cstdint>
#include <filesystem>
#include <fstream>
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

// A file of `size` zero bytes that takes no room on the disk (a hole): a huge file, cheaply.
inline void WriteSparse(const std::filesystem::path& file, std::uintmax_t size) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).close();
    std::filesystem::resize_file(file, size);
}

// A good file padded with spaces to `size` bytes: one that reads well but for its length.
inline std::string PaddedTo(std::string good, std::size_t size) {
    good.resize(size, ' ');
    return good;
}

// "\xC3(" is a lead byte without its continuation, "\xFF" no UTF-8 byte at all.
inline constexpr const char* kNotUtf8 = "\xC3( \xFF";

}  // namespace arbook::test
