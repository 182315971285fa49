#pragma once
// The clips that read a quiz aloud, in the scene's language: for each text a question or an
// option shows, the clip that speaks it. The bundled books' tables are written from the
// categories themselves (tools/read-aloud), so the categories stay as authored.

#include <map>
#include <memory>
#include <string_view>

#include "core/Data.h"
#include "core/Text.h"
#include "core/Values.h"

namespace arbook {

struct ReadAloudClips {
    static constexpr std::string_view DataTypeName = "ReadAloudClips";
    // Reports every problem of the file and gives none when there is any.
    static std::shared_ptr<const ReadAloudClips> FromData(DataReader& reader);

    // The clip that says `text`; none when the table lacks it.
    const AssetPath* ClipFor(const Text& text) const;

    std::map<Text, AssetPath> clips;
};

}  // namespace arbook
