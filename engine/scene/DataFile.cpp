#include "engine/scene/DataFile.h"

#include "engine/scene/JsonFile.h"

namespace arbook {
namespace {

// Authored data is shallow; a deeper file is a broken one, not a reason to exhaust the stack.
constexpr int kMaxDepth = 32;

bool Convert(const nlohmann::json& from, DataValue& to, int depth) {
    if (depth > kMaxDepth) return false;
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
        for (std::size_t i = 0; i < from.size(); ++i)
            if (!Convert(from[i], to.items[i], depth + 1)) return false;
    } else if (from.is_object()) {
        to.kind = DataValue::Kind::Record;
        for (const auto& [key, value] : from.items()) {
            to.fields.push_back({key, DataValue{}});
            if (!Convert(value, to.fields.back().value, depth + 1)) return false;
        }
    }
    return true;
}

}  // namespace

DataFile::DataFile(const std::filesystem::path& bundle, std::string path)
    : bundle_(bundle), path_(std::move(path)) {
    std::vector<std::string> errors;
    const auto document = ReadJsonFile(bundle_ / path_, path_, errors);
    problems_ = errors;
    unreadable_ = !document;
    if (document && !Convert(*document, root_, 0)) {
        root_ = {};
        unreadable_ = true;
        problems_.push_back(path_ + ": nested deeper than " + std::to_string(kMaxDepth) +
                            " levels");
    }
}

bool DataFile::AssetExists(std::string_view path) const {
    return !BundleAssetProblem(bundle_, std::string(path));
}

}  // namespace arbook
