/*
 * Drives the engine from a text script, one command a line: the first word picks a member function
 * from a table, and the rest of the line is its argument. Commands that act on a widget find it by
 * path, post the input through InputDriver and then run one frame to deliver it before the next
 * line is read. A refused line is reported and counted but does not stop the script; the app
 * quitting does. The frame time set by one line holds for those after it.
 */
#include "engine/runner/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Audio.h"
#include "core/InputField.h"
#include "core/Tracking.h"
#include "core/UiWalk.h"
#include "core/Widgets.h"
#include "engine/signin/ScriptedSignIn.h"

namespace arbook {
namespace {

// Stripping '\r' lets a script with Windows line ends read like any other. Text that is all blanks
// gives an empty string.
std::string Trim(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    const auto end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(begin, end - begin + 1));
}

std::string FormatColor(Color color) {
    std::ostringstream out;
    // Precision here means significant digits, not decimals: 0.123456 prints as 0.1235 and 1 as 1.
    out.precision(4);
    out << color.r << ',' << color.g << ',' << color.b << ',' << color.a;
    return out.str();
}

// Euler angles as the runtime reads them back, each in 0..360, printed as colours are.
std::string FormatAngles(Vec3 degrees) {
    std::ostringstream out;
    out.precision(4);
    // Adding zero turns a negative zero into zero.
    out << degrees.x + 0.0f << ',' << degrees.y + 0.0f << ',' << degrees.z + 0.0f;
    return out.str();
}

// A comment starts at a '#' that begins the line or follows a blank; "Name#2" in a path is no
// comment.
std::size_t CommentStart(std::string_view line) {
    // In "click Page#2 # next" the first '#' follows a letter and stays; the second starts the
    // comment. With no comment the result is npos, which makes the caller's substr keep the whole
    // line.
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return i;
    return std::string_view::npos;
}

template <class Number>
bool ParseNumber(std::string_view text, Number& value) {
#ifdef _LIBCPP_VERSION
    // This C++ library reads only integers with from_chars: seconds are read the classic way,
    // in the classic locale, whole words only and without the sign from_chars would refuse.
    if constexpr (std::is_floating_point_v<Number>) {
        // A stream would accept a leading '+', which from_chars refuses, so it is turned away by
        // hand to keep both branches alike.
        if (text.empty() || text.front() == '+') return false;
        std::istringstream in{std::string(text)};
        in.imbue(std::locale::classic());
        in >> std::noskipws >> value;
        // Reaching the end is part of success: after "2x" the x is still unread, eof is not set,
        // and the text is refused.
        return !in.fail() && in.eof();
    } else
#endif
    {
        // The whole text must be used up. Read as a long, "2.5" stops at the point, so `ptr` falls
        // short of `end` and it is no number.
        const auto* end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, value);
        return result.ec == std::errc{} && result.ptr == end;
    }
}

// Words split at blanks; a word in double quotes may hold blanks, and \" or \\ inside it.
bool SplitWords(std::string_view text, std::vector<std::string>& words) {
    // Returns false only for a quote that is never closed. The line `"Big Bear" x ""` gives three
    // words, the last one empty: quotes are the one way to write an empty word.
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i >= text.size()) return false;
                if (text[i] == '"') break;
                // Steps over the backslash so that the next character is taken as it stands, which
                // keeps \" from ending the word. Other characters lose their backslash too: \n
                // gives n.
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                word += text[i];
            }
            ++i;
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t') word += text[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

// Null both when no object has this path and when the object lacks the component, so a caller's
// one message covers both cases.
template <class T>
T* ComponentAt(Engine& engine, const std::string& path) {
    Object* object = engine.Graph().Find(path);
    return object == nullptr ? nullptr : object->GetComponent<T>();
}

// The dump's lines: every object active in the hierarchy, then what its widgets show.
class DumpLines final : public UiVisitor {
  public:
    explicit DumpLines(Transcript& transcript) : transcript_(transcript) {}

    // Sets the path that the Visit methods below put on their lines, so the walk has to enter an
    // object before it visits that object's widgets.
    void EnterObject(const Object& object) override {
        path_ = object.AddressPath();
        transcript_.Emit("active", path_);
        // The objects that were turned themselves; what they carry turns with them unsaid.
        if (object.LocalRotation() != Quat{})
            transcript_.Emit("rotation", path_ + " " + FormatAngles(object.EulerAngles()));
    }
    void VisitLabel(const Object&, const Label& label) override {
        transcript_.Emit("label", path_ + " " + QuotedWhole(ToUtf8(label.GetText())) + " " +
                                      FormatColor(label.GetColor()));
    }
    void VisitInputField(const Object&, const InputField& input) override {
        transcript_.Emit("input", path_ + " " + QuotedWhole(ToUtf8(input.GetText())));
    }
    void VisitImage(const Object&, const Image& image) override {
        std::string details = path_ + " " + FormatColor(image.GetColor());
        if (!image.Picture().path.empty()) details += " picture " + image.Picture().path;
        // A sprite is told by its pixel size, as in "picture 64x32", in addition to the path if
        // there is one.
        if (const auto& sprite = image.GetSprite())
            details += " picture " + std::to_string(sprite->Pixels().width) + "x" +
                       std::to_string(sprite->Pixels().height);
        transcript_.Emit("image", details);
    }
    void VisitButton(const Object&, const Button& button) override {
        transcript_.Emit("button",
                         path_ + (button.IsInteractable() ? " interactable" : " disabled"));
    }
    void VisitAudioSource(const Object&, const AudioSource& audio) override {
        // A source that is not playing leaves no line at all.
        if (audio.IsPlaying()) transcript_.Emit("audio", path_ + " playing " + audio.Clip().path);
    }

  private:
    Transcript& transcript_;
    std::string path_;
};

}  // namespace

// `step` may be empty and `refusals` null: RunFrames then drives the engine itself, and refused
// lines go to the transcript alone.
ScriptRunner::ScriptRunner(Engine& engine, Transcript& transcript, FrameStep step, Logger* refusals)
    : engine_(engine),
      driver_(engine),
      transcript_(transcript),
      step_(std::move(step)),
      refusals_(refusals) {}

// Returns how many lines were refused, so 0 means that every command read was carried out.
int ScriptRunner::Run(std::istream& script) {
    int refused = 0;
    std::string line;
    while (std::getline(script, line)) {
        // Counted before blank and comment lines are passed over, so that the number in an error
        // matches the line in the script. It is not reset here: a second Run on the same runner
        // counts on.
        ++lineNumber_;
        const std::string command = Trim(std::string_view(line).substr(0, CommentStart(line)));
        if (!command.empty() && !RunLine(command)) ++refused;
        // The app closed itself: the rest of the script has nothing to drive.
        if (engine_.QuitRequested()) break;
    }
    return refused;
}

// Returns false in every case, so that a command can report and fail in one statement, `return
// Refuse(...)`.
bool ScriptRunner::Refuse(const std::string& reason) {
    const std::string line = "error line " + std::to_string(lineNumber_) + ": " + reason;
    transcript_.Emit("script", line);
    if (refusals_ != nullptr) refusals_->Error("script " + line);
    return false;
}

void ScriptRunner::RunFrames(long count) {
    // The quit test comes before each frame, so a long "frames" stops as soon as the app has
    // closed itself.
    for (long i = 0; i < count && !engine_.QuitRequested(); ++i) {
        // A given step takes over the whole frame: it receives the frame time, and the engine is
        // not run from here as well.
        if (step_) {
            step_(frameTime_);
            continue;
        }
        engine_.SetFrameTime(frameTime_);
        engine_.RunFrame();
    }
}

void ScriptRunner::RunFor(double seconds) {
    // Same tolerance as waits: a float frame time adds up to a hair under round figures.
    double elapsed = 0;
    // Runs whole frames until at least this much time has passed: at a frame time of 0.25, "wait
    // 1" runs 4 frames and "wait 0.3" runs 2.
    while (elapsed + 1e-6 < seconds) {
        RunFrames(1);
        // Added even when a quit kept RunFrames from running anything, so the loop still comes to
        // its end.
        elapsed += frameTime_;
    }
}

// The script's commands: the first word of a line, and what runs the rest of it.
const ScriptRunner::Command ScriptRunner::kCommands[] = {
    {"frames", &ScriptRunner::Frames},       {"dt", &ScriptRunner::FrameTime},
    {"wait", &ScriptRunner::Wait},           {"click", &ScriptRunner::ClickButton},
    {"type", &ScriptRunner::TypeText},       {"backspace", &ScriptRunner::Backspace},
    {"cover", &ScriptRunner::Cover},         {"uncover", &ScriptRunner::Uncover},
    {"target", &ScriptRunner::ReportTarget}, {"key", &ScriptRunner::PressKey},
    {"signin", &ScriptRunner::SignIn},       {"dump", &ScriptRunner::Dump},
};

bool ScriptRunner::RunLine(const std::string& line) {
    // Without a space `find` gives npos, and the whole line becomes the verb with an empty rest,
    // as for a bare "dump".
    const auto space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : Trim(line.substr(space + 1));
    for (const Command& command : kCommands)
        if (command.verb == verb) return (this->*command.run)(rest);
    return Refuse("unknown command \"" + verb + "\"");
}

bool ScriptRunner::Frames(const std::string& rest) {
    long count = 0;
    if (!ParseNumber(rest, count) || count < 0)
        return Refuse("frames needs a count of 0 or more, got \"" + rest + "\"");
    RunFrames(count);
    return true;
}

bool ScriptRunner::ParseSeconds(const char* verb, const std::string& rest, double& seconds) {
    // The number parser may accept "inf", which is above 0 and would keep RunFor looping without
    // end; isfinite refuses it.
    if (ParseNumber(rest, seconds) && std::isfinite(seconds) && seconds > 0) return true;
    return Refuse(std::string(verb) + " needs a number of seconds above 0, got \"" + rest + "\"");
}

bool ScriptRunner::FrameTime(const std::string& rest) {
    double seconds = 0;
    if (!ParseSeconds("dt", rest, seconds)) return false;
    frameTime_ = static_cast<float>(seconds);
    return true;
}

bool ScriptRunner::Wait(const std::string& rest) {
    double seconds = 0;
    if (!ParseSeconds("wait", rest, seconds)) return false;
    RunFor(seconds);
    return true;
}

bool ScriptRunner::ClickButton(const std::string& rest) {
    Button* button = ComponentAt<Button>(engine_, rest);
    if (button == nullptr) return Refuse("no button at \"" + rest + "\"");
    driver_.Click(*button);
    RunFrames(1);
    return true;
}

bool ScriptRunner::TypeText(const std::string& rest) {
    // The path ends at the first space; the text is all the rest, spaces included.
    const auto space = rest.find(' ');
    const std::string path = rest.substr(0, space);
    const Text typed = space == std::string::npos ? Text() : FromUtf8(rest.substr(space + 1));
    if (typed.empty()) return Refuse("type needs a path and a text");
    InputField* field = ComponentAt<InputField>(engine_, path);
    if (field == nullptr) return Refuse("no input field at \"" + path + "\"");
    // Zero units from the end, worked out at delivery, so the text is appended even if something
    // lengthens the field first.
    driver_.TypeBeforeEnd(*field, typed, 0);
    RunFrames(1);
    return true;
}

bool ScriptRunner::Backspace(const std::string& rest) {
    // An optional count after the path: "backspace Canvas/Name 3".
    std::string path = rest;
    long count = 1;
    // The last word is a count only if it parses as a number, because a path may hold spaces.
    // "Canvas/First Name" is all path with a count of 1; "Canvas/Name 3" is split. A path ending
    // in a number needs its count written out, as in "Canvas/Page 2 1".
    if (const auto space = rest.rfind(' '); space != std::string::npos) {
        const std::string last = rest.substr(space + 1);
        if (ParseNumber(last, count)) {
            path = rest.substr(0, space);
            if (count < 1)
                return Refuse("backspace needs a count of 1 or more, got \"" + last + "\"");
        }
    }
    InputField* field = ComponentAt<InputField>(engine_, path);
    if (field == nullptr) return Refuse("no input field at \"" + path + "\"");
    // A long may be wider than an int; taking the smaller value first keeps the cast from
    // wrapping, so 3000000000 becomes 2147483647.
    const int units = static_cast<int>(std::min<long>(count, std::numeric_limits<int>::max()));
    driver_.Backspace(*field, units);
    RunFrames(1);
    return true;
}

bool ScriptRunner::Cover(const std::string& rest) {
    return CoverOrUncover(rest, true);
}

bool ScriptRunner::Uncover(const std::string& rest) {
    return CoverOrUncover(rest, false);
}

bool ScriptRunner::CoverOrUncover(const std::string& path, bool cover) {
    VirtualButton* button = ComponentAt<VirtualButton>(engine_, path);
    if (button == nullptr) return Refuse("no virtual button at \"" + path + "\"");
    if (cover)
        driver_.Cover(*button);
    else
        driver_.Uncover(*button);
    RunFrames(1);
    return true;
}

bool ScriptRunner::ReportTarget(const std::string& rest) {
    // Splits at the last space, so the path may hold spaces and the status is the final word. A
    // line without a space has an empty status name.
    const auto space = rest.rfind(' ');
    const std::string path = space == std::string::npos ? rest : rest.substr(0, space);
    const std::string name = space == std::string::npos ? "" : rest.substr(space + 1);
    ImageTarget* target = ComponentAt<ImageTarget>(engine_, path);
    if (target == nullptr) return Refuse("no image target at \"" + path + "\"");
    TargetStatus status = TargetStatus::NoPose;
    if (!TargetStatusNamed(name, status))
        return Refuse("unknown status \"" + name +
                      "\" (no_pose, limited, tracked, extended_tracked)");
    // No pose is given, so the report carries a default TargetPose.
    driver_.Report(*target, status);
    RunFrames(1);
    return true;
}

// KeyDown drops a key while the scene is younger than KeyPause, and that is not reported: the
// command still succeeds. A script that presses a key on a new screen needs "wait 0.5" before it.
bool ScriptRunner::PressKey(const std::string& rest) {
    if (rest == "space")
        driver_.KeyDown(Key::Space);
    else if (rest == "escape")
        driver_.KeyDown(Key::Escape);
    else
        return Refuse("unknown key \"" + rest + "\" (space, escape)");
    RunFrames(1);
    return true;
}

bool ScriptRunner::SignIn(const std::string& rest) {
    if (!CompleteSignIn(rest)) return false;
    RunFrames(1);
    return true;
}

// Runs no frame, so the lines show the state the previous command left. A path limits the walk to
// that object's subtree.
bool ScriptRunner::Dump(const std::string& rest) {
    DumpLines lines(transcript_);
    if (rest.empty()) {
        WalkUi(engine_.Graph(), lines);
        return true;
    }
    Object* subtree = engine_.Graph().Find(rest);
    if (subtree == nullptr) return Refuse("no object at \"" + rest + "\"");
    WalkUi(*subtree, lines);
    return true;
}

// "ok NAME EMAIL PICTURE", "cancel" or "fail TEXT", for the oldest pending sign-in. NAME is one
// word or a double-quoted text; an empty PICTURE is "".
bool ScriptRunner::CompleteSignIn(const std::string& outcome) {
    const auto space = outcome.find(' ');
    const std::string how = outcome.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : Trim(outcome.substr(space + 1));
    std::vector<std::string> words;
    // The wording is checked before TakePending is called, so a mistyped line does not use up the
    // waiting sign-in. This test also makes the indexing of `words` below valid: "ok" gets past it
    // only with exactly three words.
    if (how == "ok" && (!SplitWords(rest, words) || words.size() != 3))
        return Refuse("signin ok needs NAME EMAIL PICTURE (quote a text with spaces), got \"" +
                      rest + "\"");
    if (how != "ok" && how != "cancel" && how != "fail")
        return Refuse("signin needs ok NAME EMAIL PICTURE, cancel or fail TEXT, got \"" + outcome +
                      "\"");
    // Outcomes can be fed only to the scripted client; with another backend the cast gives null
    // and the command is refused.
    auto* client = dynamic_cast<ScriptedSignIn*>(&engine_.SignInBackend().DefaultInstance());
    if (client == nullptr) return Refuse("signin needs the scripted sign-in of a headless run");
    const std::shared_ptr<SignInTask> task = client->TakePending();
    if (task == nullptr) return Refuse("signin " + how + ": no sign-in is pending");
    // The name and email are converted to Text, while the picture is passed on as the script's own
    // bytes.
    if (how == "ok")
        task->Complete({FromUtf8(words[0]), FromUtf8(words[1]), words[2]});
    else if (how == "cancel")
        task->Cancel();
    else
        task->Fail(rest);
    return true;
}

}  // namespace arbook
