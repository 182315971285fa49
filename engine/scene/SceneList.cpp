/*
 * Reads the bundle's scenes.json into entries whose position is the build index, and finds scenes
 * in them by name or alias. A file that is unusable as a whole gives a failure with no list, while
 * a fault in one scene is added as an error beside the list and reading goes on. The check for
 * taken names calls IndexOf on the half-filled list, so an entry's names are compared before it is
 * pushed.
 */
#include "engine/scene/SceneList.h"

#include "core/Text.h"
#include "engine/base/FileReading.h"
#include "engine/base/JsonFile.h"

#include <system_error>

namespace arbook {

Result<SceneList> SceneList::Read(const std::filesystem::path& bundle) {
    const std::string listName = "scenes.json";
    const auto document = ReadBundleJson(bundle, listName, kLargestFile);
    if (!document) return Failure(document.Errors());
    if (!document->is_object() || !document->contains("scenes") ||
        !(*document)["scenes"].is_array() || (*document)["scenes"].empty())
        return Failure(listName + ": expected an object with a non-empty list \"scenes\"");

    // The result starts out holding an empty list and `list` refers into it, so entries and errors
    // gather in the same object.
    Result<SceneList> read{SceneList{}};
    SceneList& list = *read;
    list.bundle_ = bundle;
    const auto& scenes = (*document)["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const auto& item = scenes[i];
        const std::string where = listName + ": scene " + std::to_string(i);
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
            !item.contains("file") || !item["file"].is_string()) {
            // Kept as an entry no load can reach, so that the build indices after it stay true.
            read.AddError(where + ": expected an object with text \"name\" and \"file\"");
            list.entries_.push_back({});
            continue;
        }
        SceneEntry entry{item["name"].get<std::string>(), item["file"].get<std::string>(), {}};
        for (const auto& [key, value] : item.items()) {
            if (key == "name" || key == "file") continue;
            if (key != "aliases") {
                read.AddError(where + " (" + Quoted(entry.name) + "): unknown key " + Quoted(key));
                continue;
            }
            if (!value.is_array()) {
                read.AddError(where + " (" + Quoted(entry.name) + "): \"aliases\" is " +
                              Describe(value) + ", expected a list of texts");
                continue;
            }
            for (const auto& alias : value) {
                if (alias.is_string())
                    entry.aliases.push_back(alias.get<std::string>());
                else
                    read.AddError(where + " (" + Quoted(entry.name) + "): alias is " +
                                  Describe(alias) + ", expected text");
            }
        }
        // Names and aliases share one set of names. The entry itself is not in the list yet, so
        // only earlier scenes can match: if scene 0 is named "a" and scene 1 has the alias "a",
        // the error is reported at scene 1.
        std::vector<std::string> names = entry.aliases;
        names.push_back(entry.name);
        for (const auto& name : names)
            if (list.IndexOf(name) >= 0)
                read.AddError(where + ": the name " + Quoted(name) +
                              " is taken by an earlier scene");
        // Such an entry stays, and its load is refused too.
        const auto file = InBundle(bundle, entry.file);
        // With an error_code the test returns false instead of throwing, so a path that cannot be
        // examined is reported as missing, and so is a folder.
        std::error_code error;
        if (!file)
            read.AddError(where + " (" + Quoted(entry.name) + "): file " + Quoted(entry.file) +
                          " must stay inside the bundle");
        else if (!std::filesystem::is_regular_file(*file, error))
            read.AddError(where + " (" + Quoted(entry.name) + "): missing file " +
                          Quoted(entry.file));
        list.entries_.push_back(std::move(entry));
    }
    return read;
}

// Exact comparison in build order: where two scenes share a name, the lower index wins.
int SceneList::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto& entry = entries_[i];
        if (entry.name == name) return static_cast<int>(i);
        for (const auto& alias : entry.aliases)
            if (alias == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace arbook
