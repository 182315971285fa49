// One Hindi word for each thing, in every text of the books: the scenes, the narrations and the
// quiz. The scene generator refuses a scene whose Hindi holds a word of the left column; a bundle
// test holds the narrations and the quiz to the same table. (The stomach is आमाशय and the tummy
// पेट: both words stay, each for its own thing.)
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace arbook::glossary {

struct Entry {
    std::string_view avoid;
    std::string_view use;
};

// clang-format off
inline constexpr Entry kHindi[] = {
    // avoid                      use
    {"मस्तिष्क",                   "दिमाग"},
    {"साँस की नली",                "श्वास नली"},
    {"टी. रेक्स",                   "टी-रेक्स"},
    {"मीठा बुलबुले वाला पेय",        "कोल्ड ड्रिंक"},
    {"सेम",                        "राजमा"},
    {"कौन सा",                     "कौन-सा"},
    {"कौन सी",                     "कौन-सी"},
    {"कौन से",                     "कौन-से"},
    {"कंठच्छद",                    "गले का ढक्कन"},
    {"टेंटुआ",                      "कंठमणि"},
    // Plain words for a child, not the anatomist's: what the part is, or where.
    {"पश्चकपाल",                    "सिर के पीछे की हड्डी"},
    {"पार्श्विका",                    "सिर के ऊपर की हड्डी"},
    {"कान की नली",                 "कान-गले की नली"},
    {"फंडस",                       "आमाशय का ऊपरी हिस्सा"},
    {"एंट्रम",                       "आमाशय का निचला हिस्सा"},
    {"पाइलोरस",                     "आमाशय का दरवाज़ा"},
    {"कार्डिया",                     "आमाशय का मुँह"},
};
// clang-format on

namespace detail {
// Whether the UTF-8 text holds a letter or sign of Devanagari (or a joiner) at byte `at`, read
// forwards, or ending just before `at`, read backwards.
inline bool DevanagariAt(std::string_view text, std::size_t at) {
    if (at + 3 > text.size()) return false;
    const auto b0 = static_cast<unsigned char>(text[at]);
    const auto b1 = static_cast<unsigned char>(text[at + 1]);
    const auto b2 = static_cast<unsigned char>(text[at + 2]);
    if (b0 == 0xE0 && (b1 == 0xA4 || b1 == 0xA5)) {
        const unsigned cp = ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu) | 0x800u;
        return cp != 0x964 && cp != 0x965;  // the danda ends a word
    }
    return b0 == 0xE2 && b1 == 0x80 && (b2 == 0x8C || b2 == 0x8D);
}
}  // namespace detail

// The first glossary entry whose word stands whole in the text, not inside a longer word
// (अनुमस्तिष्क is not मस्तिष्क).
inline std::optional<Entry> FirstAvoided(std::string_view text) {
    for (const Entry& entry : kHindi) {
        for (std::size_t at = text.find(entry.avoid); at != std::string_view::npos;
             at = text.find(entry.avoid, at + 1)) {
            const bool before = at >= 3 && detail::DevanagariAt(text, at - 3);
            const bool after = detail::DevanagariAt(text, at + entry.avoid.size());
            if (!before && !after) return entry;
        }
    }
    return std::nullopt;
}

}  // namespace arbook::glossary
