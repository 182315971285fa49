/*
 * Checks a data file's list of text and clip pairs and turns it into the map that ClipFor
 * searches. FromData collects problems through one helper and decides only at the end, so a single
 * load can name several of them.
 */
#include "quiz/ReadAloudClips.h"

#include <string>

namespace arbook {

std::shared_ptr<const ReadAloudClips> ReadAloudClips::FromData(DataReader& reader) {
    using Kind = DataValue::Kind;
    const DataValue& root = reader.Root();
    const DataValue* list = root.Field("clips");
    // Without the list there is nothing to go through, so this problem alone ends the reading at
    // once.
    if (root.kind != Kind::Record || list == nullptr || list->kind != Kind::List) {
        reader.Problem("expected {\"clips\": [{\"text\", \"clip\"}, ...]}");
        return nullptr;
    }
    bool failed = false;
    const auto fail = [&reader, &failed](std::string problem) {
        reader.Problem(std::move(problem));
        failed = true;
    };
    for (const auto& [key, value] : root.fields)
        if (key != "clips") fail("unknown key " + Quoted(key));

    auto table = std::make_shared<ReadAloudClips>();
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        const DataValue& item = list->items[i];
        // Counted from 1 for the reader: the first item is "clip 1".
        const std::string where = "clip " + std::to_string(i + 1);
        const DataValue* text = item.Field("text");
        const DataValue* clip = item.Field("clip");
        if (item.kind != Kind::Record || text == nullptr || text->kind != Kind::String ||
            clip == nullptr || clip->kind != Kind::String) {
            fail(where + ": expected {\"text\": TEXT, \"clip\": PATH}");
            // The entry lacks what the checks below read, so it is skipped, but the later ones are
            // still checked.
            continue;
        }
        for (const auto& [key, value] : item.fields)
            if (key != "text" && key != "clip") fail(where + ": unknown key " + Quoted(key));
        if (const Result<void> asset = reader.CheckAsset(clip->text); !asset)
            fail(where + " (" + Quoted(text->text) + "): " + asset.Error());
        // One text, one voice: a second clip for it could only be a mistake in the table.
        if (!table->clips.emplace(FromUtf8(text->text), AssetPath{clip->text}).second)
            fail(where + ": " + Quoted(text->text) + " is read by an earlier clip already");
    }
    // The table may be partly filled by now; one failed entry is enough to drop it.
    if (failed) return nullptr;
    return table;
}

// The pointer leads into the map, so it must not be kept longer than the table.
const AssetPath* ReadAloudClips::ClipFor(const Text& text) const {
    const auto found = clips.find(text);
    return found == clips.end() ? nullptr : &found->second;
}

}  // namespace arbook
