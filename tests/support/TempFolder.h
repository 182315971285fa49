#pragma once
// A new empty folder under the system's temporary folder, removed with its contents at the end.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

namespace arbook::test {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "arbook-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    TempFolder& operator=(TempFolder&&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace arbook::test
