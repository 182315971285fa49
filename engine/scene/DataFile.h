#pragma once
// A data asset's file as its type reads it: the JSON tree as a DataValue, and the problems the
// type finds, collected for the scene loader to report.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/JsonFile.h"
#include "platform/Data.h"

namespace arbook {

class DataFile final : public DataReader {
  public:
    // `path` is relative to the bundle and names the file in problems; `check` says how far the
    // assets that the data names are checked.
    DataFile(const std::filesystem::path& bundle, std::string path,
             AssetCheck check = AssetCheck::Exists);

    const DataValue& Root() const override { return root_; }
    // A file that could not be read has its one problem already; what its type then finds
    // missing would only repeat it.
    void Problem(std::string text) override {
        if (!unreadable_) problems_.push_back(path_ + ": " + std::move(text));
    }
    std::optional<std::string> AssetProblem(std::string_view path) const override;

    const std::vector<std::string>& Problems() const { return problems_; }

  private:
    std::filesystem::path bundle_;
    std::string path_;
    AssetCheck check_;
    DataValue root_;
    std::vector<std::string> problems_;
    bool unreadable_ = false;
};

}  // namespace arbook
