#pragma once
// The app's few settings that are not scene data (the form endpoints, for instance): read by key.
// Their values come from `--set key=value`, else config.json in the data folder, else the
// bundle's config.json, else the built-in default.

#include <string>
#include <string_view>

namespace arbook {

class Configuration {
  public:
    virtual ~Configuration() = default;
    // The value, UTF-8; empty for a key the app does not know.
    virtual std::string Get(std::string_view key) const = 0;
};

}  // namespace arbook
