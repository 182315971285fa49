#pragma once
// The services a component reaches through its runtime. Each is an interface: a scripted run or a
// test swaps the backend, never the app.

#include <functional>
#include <string>
#include <string_view>

#include "core/Text.h"

namespace arbook {

// Scenes are addressed by name or by build index (their position in the scene list). A load takes
// effect after the current frame; until then the old scene stays active.
class SceneManager {
  public:
    virtual ~SceneManager() = default;
    virtual void LoadScene(std::u16string_view name) = 0;
    virtual void LoadScene(int buildIndex) = 0;
    virtual Text ActiveSceneName() const = 0;
    virtual int ActiveSceneIndex() const = 0;
};

// Integers under text keys that survive restarts.
class StoredSettings {
  public:
    virtual ~StoredSettings() = default;
    virtual bool HasKey(std::u16string_view key) const = 0;
    virtual int GetInt(std::u16string_view key, int defaultValue) const = 0;
    virtual void SetInt(std::u16string_view key, int value) = 0;
    virtual void DeleteAll() = 0;
    virtual void Save() = 0;
};

// One line per entry, UTF-8.
class Logger {
  public:
    virtual ~Logger() = default;
    virtual void Info(std::string_view line) = 0;
    virtual void Error(std::string_view line) = 0;
};

// One shared uniform generator; a seeded run draws the same numbers every time.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // Uniform in [0, n); 0 when n <= 0.
    virtual int Range(int n) = 0;
};

// Runs on the main thread when an address handed to the system's browser did not open after all:
// its opener ended with a failure. Nothing tells that a page really showed, so an opener that
// ends well, or runs on, is taken for an opened address.
using OpenFailed = std::function<void()>;

// Leaving the app and handing an address to the system's browser.
class AppControl {
  public:
    virtual ~AppControl() = default;
    // The app closes after the current frame; stored settings are saved.
    virtual void Quit() = 0;
    // Starts the system's opener with the address and returns at once: false when it could not
    // start. An opener that started and later ends with a failure runs `failed` in step 3 of the
    // first frame after it ended.
    virtual bool OpenUrl(const std::string& url, OpenFailed failed) = 0;
};

enum class Key { Space, Escape };

class KeyInput {
  public:
    virtual ~KeyInput() = default;
    // Whether the key went down in the current frame.
    virtual bool KeyDown(Key key) const = 0;
};

}  // namespace arbook
