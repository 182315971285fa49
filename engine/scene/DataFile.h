#pragma once
// A data asset's file as its type reads it: the JSON tree as a DataValue, and the problems the
// type finds, collected for the scene loader to report.

#include <filesystem>
#include <string>

#include "core/Data.h"
#include "core/Result.h"
#include "engine/base/JsonFile.h"
#include "engine/media/MediaFile.h"

namespace arbook {

class DataFile final : public DataReader {
  public:
    // `path` is relative to the bundle and names the file in problems; `check` says how far the
    // assets that the data names are checked.
    DataFile(const std::filesystem::path& bundle, std::string path,
             AssetCheck check = AssetCheck::Exists());

    const DataValue& Root() const override { return root_; }
    // A file that could not be read has its one problem already; what its type then finds
    // missing would only repeat it.
    void Problem(std::string text) override {
        if (!unreadable_) outcome_.AddError(path_ + ": " + std::move(text));
    }
    Result<void> CheckAsset(std::string_view path) const override;

    // How the reading went: fine, or the file's problems and those its type found in it.
    const Result<void>& Outcome() const { return outcome_; }

  private:
    std::filesystem::path bundle_;
    std::string path_;
    AssetCheck check_;
    DataValue root_;
    Result<void> outcome_;
    bool unreadable_ = false;
};

}  // namespace arbook
