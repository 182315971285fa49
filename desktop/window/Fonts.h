#pragma once
// The window's fonts: Noto Sans Devanagari with Noto Sans behind it for Latin letters, so that
// Hindi is shaped (conjuncts, vowel signs) by HarfBuzz through Qt.

#include <QFont>

namespace arbook {

class Logger;

// Loads the font files once; a missing one is one log line, and text falls back to what the
// system has.
void LoadWindowFonts(Logger& log);
// The window's font at a height in window pixels.
QFont WindowFont(int pixelSize);

}  // namespace arbook
