#pragma once
// Parse errors of JSON read from files, as people look for them: line and column in characters.

#include <nlohmann/json.hpp>
#include <string>

namespace arbook {

// "parse error at line L, column C: WHAT WENT WRONG", in well-formed UTF-8.
std::string ParseProblem(const std::string& bytes, const nlohmann::json::parse_error& error);

}  // namespace arbook
