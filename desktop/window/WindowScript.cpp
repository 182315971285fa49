/*
 * Plays a script line by line, turning its commands into calls on the window's input driver or
 * into frames. Run cuts comments and blanks, counts the lines for the log and passes each command
 * to RunLine, which looks paths up in the scene graph afresh. An input command is followed by one
 * frame, so the next line meets its effects. A refused line is logged and counted but does not
 * stop the run; a quit request does.
 */
#include "desktop/window/WindowScript.h"

#include <QCoreApplication>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "desktop/window/BookWindow.h"
#include "platform/InputField.h"
#include "platform/Tracking.h"
#include "platform/Widgets.h"

namespace arbook {
namespace {

// The carriage return is among the blanks so that scripts with Windows line ends work. A line of
// blanks alone has no character to start from and gives an empty string.
std::string Trim(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(begin, end - begin + 1));
}

// A comment starts at a '#' that begins the line or follows a blank; "Name#2" is no comment.
std::size_t CommentStart(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return i;
    return std::string_view::npos;
}

template <class Number>
bool ParseNumber(std::string_view text, Number& value) {
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so the end is checked too: "12x"
    // is refused, as are an empty text and a leading plus.
    return result.ec == std::errc{} && result.ptr == end;
}

struct StatusName {
    std::string_view name;
    TargetStatus status;
};
// A status added here also belongs in the message of the target command, which lists the names by
// hand.
constexpr StatusName kStatusNames[] = {{"no_pose", TargetStatus::NoPose},
                                       {"limited", TargetStatus::Limited},
                                       {"tracked", TargetStatus::Tracked},
                                       {"extended_tracked", TargetStatus::ExtendedTracked}};

// The path ends at the first blank; the rest of the line follows it.
std::pair<std::string, std::string> PathAndRest(const std::string& text) {
    const auto space = text.find(' ');
    if (space == std::string::npos) return {text, {}};
    return {text.substr(0, space), Trim(text.substr(space + 1))};
}

template <class T>
T* ComponentAt(Engine& engine, const std::string& path) {
    // No such object and an object without the component both come back as null, so callers refuse
    // both with one message.
    Object* object = engine.Graph().Find(path);
    return object == nullptr ? nullptr : object->GetComponent<T>();
}

}  // namespace

WindowScript::WindowScript(BookWindow& window, Engine& engine, Logger& log)
    : window_(window), engine_(engine), log_(log) {}

int WindowScript::Run(std::istream& script) {
    int refused = 0;
    std::string line;
    while (std::getline(script, line)) {
        ++lineNumber_;
        const std::string command = Trim(std::string_view(line).substr(0, CommentStart(line)));
        if (!command.empty() && !RunLine(command)) ++refused;
        if (engine_.QuitRequested()) break;
    }
    return refused;
}

bool WindowScript::Refuse(const std::string& reason) {
    log_.Error("script line " + std::to_string(lineNumber_) + ": " + reason);
    return false;
}

// Each frame lasts frameTime_ whatever the clock says. A quit is checked before every frame, so a
// long count ends early.
void WindowScript::Frames(long count) {
    for (long i = 0; i < count && !engine_.QuitRequested(); ++i) {
        window_.RunFrame(frameTime_);
        // The window stays alive to the desktop while the script plays.
        QCoreApplication::processEvents();
    }
}

bool WindowScript::RunLine(const std::string& line) {
    const auto [verb, rest] = PathAndRest(line);
    InputDriver& driver = window_.Driver();

    if (verb == "frames") {
        long count = 0;
        if (!ParseNumber(rest, count) || count < 0)
            return Refuse("frames needs a count of 0 or more, got \"" + rest + "\"");
        Frames(count);
        return true;
    }
    if (verb == "dt" || verb == "wait") {
        double seconds = 0;
        // from_chars also reads "inf" and "nan"; a nan would pass the comparison with 0, and an
        // infinite wait would not end, hence the isfinite test.
        if (!ParseNumber(rest, seconds) || !std::isfinite(seconds) || seconds <= 0)
            return Refuse(verb + " needs a number of seconds above 0, got \"" + rest + "\"");
        // dt only changes the length of later frames; wait plays whole frames until the time is
        // reached, so 0.04 s at 1/60 takes three.
        if (verb == "dt") {
            frameTime_ = static_cast<float>(seconds);
            return true;
        }
        // Same tolerance as the engine's waits: float frame times add up a hair short.
        for (double elapsed = 0; elapsed + 1e-6 < seconds; elapsed += frameTime_) Frames(1);
        return true;
    }
    // The transcript is off in a window: a dump shows nothing, and is no error.
    if (verb == "dump") return true;
    if (verb == "click") {
        Button* button = ComponentAt<Button>(engine_, rest);
        if (button == nullptr) return Refuse("no button at \"" + rest + "\"");
        driver.Click(*button);
    } else if (verb == "type") {
        const auto [path, typed] = PathAndRest(rest);
        if (typed.empty()) return Refuse("type needs a path and a text");
        InputField* field = ComponentAt<InputField>(engine_, path);
        if (field == nullptr) return Refuse("no input field at \"" + path + "\"");
        driver.Type(*field, FromUtf8(typed), static_cast<int>(field->GetText().size()));
    } else if (verb == "backspace") {
        std::string path = rest;
        long count = 1;
        if (const auto space = rest.rfind(' '); space != std::string::npos) {
            const std::string last = rest.substr(space + 1);
            // The last word is a count only when all of it is a number; otherwise it belongs to
            // the path, which may hold spaces here.
            if (ParseNumber(last, count)) {
                path = rest.substr(0, space);
                if (count < 1)
                    return Refuse("backspace needs a count of 1 or more, got \"" + last + "\"");
            }
        }
        InputField* field = ComponentAt<InputField>(engine_, path);
        if (field == nullptr) return Refuse("no input field at \"" + path + "\"");
        driver.Backspace(*field,
                         static_cast<int>(std::min<long>(count, std::numeric_limits<int>::max())));
    } else if (verb == "cover" || verb == "uncover") {
        VirtualButton* print = ComponentAt<VirtualButton>(engine_, rest);
        if (print == nullptr) return Refuse("no virtual button at \"" + rest + "\"");
        verb == "cover" ? driver.Cover(*print) : driver.Uncover(*print);
    } else if (verb == "target") {
        // The status is the last word, so the path may hold spaces. Without a space the name stays
        // empty, matches no status and is refused.
        const auto space = rest.rfind(' ');
        const std::string path = space == std::string::npos ? rest : rest.substr(0, space);
        const std::string name = space == std::string::npos ? "" : rest.substr(space + 1);
        ImageTarget* target = ComponentAt<ImageTarget>(engine_, path);
        if (target == nullptr) return Refuse("no image target at \"" + path + "\"");
        const StatusName* status = nullptr;
        for (const auto& known : kStatusNames)
            if (known.name == name) status = &known;
        if (status == nullptr)
            return Refuse("unknown status \"" + name +
                          "\" (no_pose, limited, tracked, extended_tracked)");
        // Only the status changes: the pose reported is the one the target already has.
        driver.Report(*target, status->status, target->Pose());
    } else if (verb == "key") {
        if (rest == "space")
            driver.KeyDown(Key::Space);
        else if (rest == "escape")
            driver.KeyDown(Key::Escape);
        else
            return Refuse("unknown key \"" + rest + "\" (space, escape)");
    } else {
        return Refuse("\"" + verb +
                      "\" does not play in the window (frames, dt, wait, click, type, "
                      "backspace, key, cover, uncover, target)");
    }
    // Reached by the input commands alone, since frames, dt, wait and dump have returned above: a
    // click followed by "frames 2" plays three frames.
    Frames(1);
    return true;
}

}  // namespace arbook
