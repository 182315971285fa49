/*
 * A compile-time table pairs the operation name that scene data binds with the scene name passed
 * to the runtime. SceneLoader::Register walks it and makes one operation for each row, so adding a
 * row is enough to add an operation. The rows hold views of string literals, which last as long as
 * the program, so an operation can keep its view without copying the text.
 */
#pragma once
// The scenes the app loads by name, with the scene loader's operation for each: every kind of
// scene of each book, and the home scene. Every name is a fixed literal.

#include <array>
#include <string_view>

namespace arbook {

// The two names are written out separately because one cannot be derived from the other by a
// single rule: the Ana rows put the book before the verb (AnaLoadBookC for AnaBookC), the Dino
// rows after it (LoadDinoBookC for DinoBookC), and Homepage has no verb at all.
struct CatalogueEntry {
    // Renaming an operation breaks scene data that binds the old name.
    std::string_view operation;
    // UTF-16, the form in which the runtime's scene calls take their literals elsewhere.
    std::u16string_view scene;
};

// clang-format off
inline constexpr auto kSceneCatalogue = std::to_array<CatalogueEntry>({
    // operation                       scene
    {"LoadLanguageSelection",          u"LanguageSelection"},
    {"LoadARSceneEnglish",             u"ARSceneEnglish"},
    {"LoadARSceneHindi",               u"ARSceneHindi"},
    {"LoadGameSceneEnglish",           u"GameSceneEnglish"},
    {"LoadGameSceneHindi",             u"GameSceneHindi"},
    {"LoadRealDilemmaEnglish",         u"RealDilemmaEnglish"},
    {"LoadRealDilemmaHindi",           u"RealDilemmaHindi"},
    {"LoadGoogleLogin",                u"GoogleLogin"},
    {"LoadGoogleLoginTest",            u"GoogleLoginTest"},
    {"LoadRealLogin",                  u"RealLogin"},
    {"LoadBookC",                      u"BookC"},

    {"AnaLoadLanguageSelection",       u"AnaLanguageSelection"},
    {"AnaLoadARSceneEnglish",          u"AnaARSceneEnglish"},
    {"AnaLoadARSceneHindi",            u"AnaARSceneHindi"},
    {"AnaLoadGameSceneEnglish",        u"AnaGameSceneEnglish"},
    {"AnaLoadGameSceneHindi",          u"AnaGameSceneHindi"},
    {"AnaLoadRealDilemmaEnglish",      u"AnaRealDilemmaEnglish"},
    {"AnaLoadRealDilemmaHindi",        u"AnaRealDilemmaHindi"},
    {"AnaLoadGoogleLogin",             u"AnaGoogleLogin"},
    {"AnaLoadGoogleLoginTest",         u"AnaGoogleLoginTest"},
    {"AnaLoadRealLogin",               u"AnaRealLogin"},
    {"AnaLoadBookC",                   u"AnaBookC"},

    {"LoadDinoLanguageSelection",      u"DinoLanguageSelection"},
    {"LoadDinoARSceneEnglish",         u"DinoARSceneEnglish"},
    {"LoadDinoARSceneHindi",           u"DinoARSceneHindi"},
    {"LoadDinoGameSceneEnglish",       u"DinoGameSceneEnglish"},
    {"LoadDinoGameSceneHindi",         u"DinoGameSceneHindi"},
    {"LoadDinoRealDilemmaEnglish",     u"DinoRealDilemmaEnglish"},
    {"LoadDinoRealDilemmaHindi",       u"DinoRealDilemmaHindi"},
    {"LoadDinoGoogleLogin",            u"DinoGoogleLogin"},
    {"LoadDinoGoogleLoginTest",        u"DinoGoogleLoginTest"},
    {"LoadDinoRealLogin",              u"DinoRealLogin"},
    {"LoadDinoBookC",                  u"DinoBookC"},

    {"Homepage",                       u"Homepage"},
});
// clang-format on

}  // namespace arbook
