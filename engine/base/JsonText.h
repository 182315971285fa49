#pragma once
// JSON read from files, with parse errors as people look for them: line and column in characters.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace arbook {

// Whether a parse problem may repeat the bytes the parser read last: never for text that may hold
// a secret.
enum class Quoting { Input, Never };

// The document, or none with `problem` set to "parse error at line L, column C: WHAT WENT WRONG"
// in one line of well-formed UTF-8. Nothing the bytes hold makes it throw: a number too large for
// a double is a parse error like any other.
std::optional<nlohmann::json> ParseJson(const std::string& bytes, std::string& problem,
                                        Quoting quoting = Quoting::Input);

// "nested deeper than N levels at line L, column C" when the lists and objects of a parsed
// document nest deeper than `maxDepth`; none when they do not.
std::optional<std::string> DepthProblem(const std::string& bytes, int maxDepth);

}  // namespace arbook
