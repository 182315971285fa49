#pragma once
// Data assets: authored files (quiz categories) that scene data names by path. The runtime reads
// each file into a DataValue tree, and the asset type builds itself from it, reporting every
// problem in its data; a scene whose data has a problem is not loaded.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"

namespace arbook {

struct DataField;

// A read-only tree of null, true/false, numbers, UTF-8 texts, lists and records.
class DataValue {
  public:
    enum class Kind { Null, Bool, Number, String, List, Record };

    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<DataValue> items;
    // A record's fields in file order. A vector of an incomplete element type is allowed, a pair
    // of one is not: hence the named struct.
    std::vector<DataField> fields;

    // A record's field; none when absent or when this is not a record.
    const DataValue* Field(std::string_view name) const;
    // "text", "a number", ...: how problems name what they found.
    std::string_view KindName() const {
        switch (kind) {
            case Kind::Null:
                return "null";
            case Kind::Bool:
                return "true or false";
            case Kind::Number:
                return "a number";
            case Kind::String:
                return "text";
            case Kind::List:
                return "a list";
            case Kind::Record:
                return "an object";
        }
        return "";
    }
};

struct DataField {
    std::string key;
    DataValue value;
};

inline const DataValue* DataValue::Field(std::string_view name) const {
    for (const auto& [key, value] : fields)
        if (key == name) return &value;
    return nullptr;
}

// What an asset type's FromData gets: the file's tree, a place for problems, and the bundle.
class DataReader {
  public:
    virtual ~DataReader() = default;
    virtual const DataValue& Root() const = 0;
    // One problem, in words that name where in the data it is (the file is added).
    virtual void Problem(std::string text) = 0;
    // Whether `path` names a usable file of the bundle; else one line saying why ("missing asset
    // ...").
    virtual Result<void> CheckAsset(std::string_view path) const = 0;
};

// A field that names a data asset of type T, which declares
//   static constexpr std::string_view DataTypeName;
//   static std::shared_ptr<const T> FromData(DataReader& reader);
template <class T>
struct DataRef {
    std::shared_ptr<const T> data;
    std::string path;

    const T* operator->() const { return data.get(); }
    const T& operator*() const { return *data; }
    explicit operator bool() const { return data != nullptr; }
};

}  // namespace arbook
