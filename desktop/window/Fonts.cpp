#include "desktop/window/Fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>

#include "core/Services.h"

namespace arbook {
namespace {
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/noto/";
constexpr const char* kFontFiles[] = {"NotoSans-Regular.ttf", "NotoSansDevanagari-Regular.ttf"};
}  // namespace

void LoadWindowFonts(Logger& log) {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    for (const char* file : kFontFiles) {
        const QString path = QString(kFontFolder) + file;
        if (QFontDatabase::addApplicationFont(path) < 0)
            log.Error("font " + path.toStdString() +
                      " cannot be read (Debian's fonts-noto-core has it); text may draw as boxes");
    }
}

QFont WindowFont(int pixelSize) {
    QFont font;
    // Devanagari first: Qt asks the first family for every script, and Noto Sans lacks Devanagari
    // shaping; Latin letters fall through to Noto Sans.
    font.setFamilies({"Noto Sans Devanagari", "Noto Sans"});
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

}  // namespace arbook
