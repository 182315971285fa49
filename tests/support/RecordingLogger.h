#pragma once
// A log that keeps its lines for tests to look at.

#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"

namespace arbook::test {

struct RecordingLogger final : Logger {
    void Info(std::string_view line) override { infos.emplace_back(line); }
    void Error(std::string_view line) override { errors.emplace_back(line); }
    std::vector<std::string> infos;
    std::vector<std::string> errors;
};

}  // namespace arbook::test
