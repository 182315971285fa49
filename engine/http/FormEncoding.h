#pragma once
// Reading back what a form body or a query holds: the other half of EncodeForm (platform/Http.h).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace arbook {

// One key or value of an application/x-www-form-urlencoded text: "+" as a space and %XX as a
// byte. None when an escape is broken, with `brokenAt` (when given) set to where it starts.
std::optional<std::string> UnescapeFormText(std::string_view escaped,
                                            std::size_t* brokenAt = nullptr);

}  // namespace arbook
