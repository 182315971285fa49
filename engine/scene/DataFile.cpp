#include "engine/scene/DataFile.h"

#include <cstdint>

#include "engine/base/FileReading.h"
#include "engine/base/JsonFile.h"

namespace arbook {
namespace {

// Authored data is shallow; a deeper file is a broken one, not a reason to exhaust the stack.
constexpr int kMaxDepth = 32;
// The bundled books' largest quiz category is 4 KB: a file over 4 MB is no data of theirs, and is
// refused unread.
constexpr std::uintmax_t kLargestFile = Megabytes(4);

// The document is at most kMaxDepth deep, so the recursion is too.
void Convert(const nlohmann::json& from, DataValue& to) {
    if (from.is_boolean()) {
        to.kind = DataValue::Kind::Bool;
        to.boolean = from.get<bool>();
    } else if (from.is_number()) {
        to.kind = DataValue::Kind::Number;
        to.number = from.get<double>();
    } else if (from.is_string()) {
        to.kind = DataValue::Kind::String;
        to.text = from.get<std::string>();
    } else if (from.is_array()) {
        to.kind = DataValue::Kind::List;
        to.items.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) Convert(from[i], to.items[i]);
    } else if (from.is_object()) {
        to.kind = DataValue::Kind::Record;
        for (const auto& [key, value] : from.items()) {
            to.fields.push_back({key, DataValue{}});
            Convert(value, to.fields.back().value);
        }
    }
}

}  // namespace

DataFile::DataFile(const std::filesystem::path& bundle, std::string path, AssetCheck check)
    : bundle_(bundle), path_(std::move(path)), check_(check) {
    const auto document = ReadBundleJson(bundle_, path_, kLargestFile, kMaxDepth);
    unreadable_ = !document;
    if (document)
        Convert(*document, root_);
    else
        outcome_ = Failure(document.Errors());
}

Result<void> DataFile::CheckAsset(std::string_view path) const {
    return CheckBundleAsset(bundle_, std::string(path), check_);
}

}  // namespace arbook
