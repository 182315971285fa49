#pragma once
// Parse errors of JSON read from files, as people look for them: line and column in characters.

#include <nlohmann/json.hpp>
#include <string>

namespace arbook {

// Whether a parse problem may repeat the bytes the parser read last: never for text that may hold
// a secret.
enum class Quoting { Input, Never };

// "parse error at line L, column C: WHAT WENT WRONG", in well-formed UTF-8.
std::string ParseProblem(const std::string& bytes, const nlohmann::json::parse_error& error,
                         Quoting quoting = Quoting::Input);

}  // namespace arbook
