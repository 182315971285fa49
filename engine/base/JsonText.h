#pragma once
// JSON read from files, with parse errors as people look for them: line and column in characters.

#include <nlohmann/json.hpp>
#include <string>

#include "core/Result.h"

namespace arbook {

// Whether a parse problem may repeat the bytes the parser read last: never for text that may hold
// a secret.
enum class Quoting { Input, Never };

// The document, or the line "parse error at line L, column C: WHAT WENT WRONG" in well-formed
// UTF-8. Nothing the bytes hold makes it throw: a number too large for a double is a parse error
// like any other.
Result<nlohmann::json> ParseJson(const std::string& bytes, Quoting quoting = Quoting::Input);

// Refuses a parsed document whose lists and objects nest deeper than `maxDepth`, with the line
// "nested deeper than N levels at line L, column C".
Result<void> CheckDepth(const std::string& bytes, int maxDepth);

}  // namespace arbook
