#pragma once
// Reading back what a form body or a query holds: the other half of EncodeForm (platform/Http.h).

#include <string>
#include <string_view>

#include "core/Result.h"

namespace arbook {

// One key or value of an application/x-www-form-urlencoded text: "+" as a space and %XX as a
// byte; else the line `broken escape "%XY"` that quotes the first broken escape.
Result<std::string> UnescapeFormText(std::string_view escaped);

}  // namespace arbook
