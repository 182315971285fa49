// Each reader of files from outside, given the usual broken files: one error line naming the file
// and where in it, and the app goes on.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/NativeBackends.h"
#include "composition/ConfigDefaults.h"
#include "composition/RunOptions.h"
#include "engine/audio/NarrationTexts.h"
#include "engine/base/ConfigTable.h"
#include "engine/runtime/HeadlessMedia.h"
#include "engine/scene/DataFile.h"
#include "engine/scene/SceneReader.h"
#include "tests/support/BadInput.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TestApp.h"
#include "tests/support/Wav.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

using nlohmann::json;

// Feeds broken contents to the scene reader, scene list, config table, data file, narration texts
// and audio media, and compares the error lines that come back. A test walks a table of cases; for
// each it builds a fresh temporary folder or bundle, writes the bytes there and runs the real
// reader on them. ExpectOneError judges the lines of most tables, while the test of huge files
// compares whole lines and the last test expects no error. Several tests then use the app, table
// or media again, to show that the refusal left it usable.
struct BadFile {
    const char* name;
    std::string bytes;
    // Matched as a fragment, so it may stop early, as in `missing asset "xxx`, which leaves out
    // the rest of a 300-letter name.
    std::string error;  // what the one error says after the file's name
};

// Reads a file of the real content folder whole, as bytes. A file that cannot be opened gives an
// empty string, not a failure here. The truncated cases expect a line and column within these
// files, so editing scenes.json or config.json can move the expected positions.
std::string Bundled(const std::string& file) {
    std::ifstream in(fs::path(ARBOOK_CONTENT_DIR) / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The one error is a line that starts with the file's name and says what `c` expects.
void ExpectOneError(const std::vector<std::string>& errors, const std::string& file,
                    const BadFile& c) {
    // Must be an ASSERT, since the lines below read errors[0]. The message is built only on
    // failure, when there are either no errors or at least two, so errors[1] exists whenever it is
    // read.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[1]);
    // A search with rfind from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(errors[0].rfind(file + ": ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    // A message may quote bytes of the file, so a raw line break could slip in and split the one
    // line.
    EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
}

// Objects nested `levels` deep through "children", each called L.
std::string DeepObjects(int levels) {
    // Two levels give {"objects": [{"name": "L", "children": [{"name": "L", "children": []}]}]}.
    // The brackets balance, so the parser accepts the text and it is the reader's own limit on
    // depth that must refuse it.
    std::string text = "{\"objects\": [";
    for (int i = 0; i < levels; ++i) text += "{\"name\": \"L\", \"children\": [";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

// The text before `field` is 60 characters long, and the expected columns rest on that: in
// `"fontSize": 1e400` the number ends at 60 + 12 + 5 = 77. Changing this wrapper means counting
// the columns again.
std::string LabelWith(const std::string& field) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Label", )" + field + "}]}]}";
}

// Each case is tried twice: by a reader called directly, which shows the exact error, and by a
// scene load in the running app, which shows that the refusal changes nothing there.
TEST(BadInput, SceneFileIsRefusedWithOneErrorAndTheAppStaysWhereItWas) {
    const std::string deepPath = [] {
        // One "L" and 31 times "/L" make 32 levels, the path of the deepest object still allowed.
        // The error names that object because its "children" would be level 33.
        std::string path = "L";
        for (int i = 1; i < 32; ++i) path += "/L";
        return path;
    }();
    // The three numbers fail at different stages. 1e400 does not fit a double, so the parser
    // refuses it; -1e300 parses but is too large for a float field; 99999999999999999999 is beyond
    // 64 bits, so it arrives as the double 1e+20 and fails as the wrong type. An unclosed text is
    // reported one column past its end: 100000 bytes give column 100001. The closed nesting is
    // valid JSON and fails only on its shape.
    const BadFile cases[] = {
        {"truncated", test::Truncated(R"({"objects": [{"name": "A", "active": true}]})"),
         "not valid JSON: parse error at line 1, column 23: syntax error"},
        {"zeros", test::Zeros(), "not valid JSON: parse error at line 1, column 1: syntax error"},
        {"deeply nested, open", test::DeepOpen(),
         "not valid JSON: parse error at line 1, column 100001: syntax error"},
        {"deeply nested, closed", test::DeepClosed(), "expected an object with a list \"objects\""},
        {"objects nested deeply", DeepObjects(100000),
         "object \"" + deepPath + "\": \"children\": objects nest deeper than 32 levels"},
        {"number beyond a double", LabelWith(R"("fontSize": 1e400)"),
         "not valid JSON: parse error at line 1, column 77: number overflow parsing '1e400'"},
        {"number beyond a float", LabelWith(R"("fontSize": -1e300)"),
         "object \"A\", component Label, field \"fontSize\": the number -1e+300 is out of range"},
        {"long integer as text", LabelWith(R"("text": 99999999999999999999)"),
         "field \"text\": expected text, got the number 1e+20"},
        {"wrong type", R"({"objects": {"name": "A"}})",
         "expected an object with a list \"objects\""},
        {"an asset name longer than the file system takes",
         R"({"objects": [{"name": "A", "components": [{"type": "Image", "picture": ")" +
             std::string(300, 'x') + "\"}]}]}",
         "object \"A\", component Image, field \"picture\": missing asset \"xxx"},
        {"not UTF-8", LabelWith(std::string("\"text\": \"") + test::kNotUtf8 + "\""),
         "not valid JSON: parse error at line 1, column 71: syntax error while parsing value - "
         "invalid string: ill-formed UTF-8 byte"},
        {"a byte over 8 MB", test::PaddedTo(R"({"objects": []})", Megabytes(8) + 1),
         "cannot be read (larger than 8 MB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestBundle bundle;
        bundle.Scene("Main", json::array({{{"name", "Stay"}}}))
            .Scene("Other", json::array({{{"name", "There"}}}))
            .Scene("Broken", json::array());
        // Replaces the valid empty scene written just above, so the scene list still names
        // "Broken" and the load further down reaches these bytes.
        test::WriteFile(bundle.Path() / "scenes/Broken.json", c.bytes);
        test::TestApp app(bundle.Path());

        // The reader borrows the registry and the graph of the app, so the app has to exist first
        // and outlive it.
        const SceneReader reader(app.registry, app.engine->Graph(), bundle.Path());
        const auto root = reader.Read("scenes/Broken.json");
        EXPECT_FALSE(root);
        ExpectOneError(root.Errors(), "scenes/Broken.json", c);

        app.engine->Scenes().LoadScene(u"Broken");
        // The outcome of a load is looked at only after frames have run, here and for "Other"
        // below.
        app.Frames();
        EXPECT_EQ(app.ActiveScene(), "Main");
        EXPECT_NE(app.Find("Stay"), nullptr);
        // A good scene must still load afterwards, which shows that the refused one left no load
        // hanging.
        app.engine->Scenes().LoadScene(u"Other");
        app.Frames();
        EXPECT_EQ(app.ActiveScene(), "Other");
    }
}

TEST(BadInput, SceneListIsRefusedWithOneError) {
    // Where a row tests one thing, the rest of its entry is valid. The aliases case names
    // "scenes.json" as its scene file, because that file exists in the folder and so adds no
    // second error about a missing file. The 300-letter name is past the 255 bytes common file
    // systems allow, and it must come out as a missing file, not as an exception. The column 26 of
    // the number case is 21 characters before the number plus its 5.
    const BadFile cases[] = {
        {"truncated", test::Truncated(Bundled("scenes.json")),
         "not valid JSON: parse error at line 76, column 25: syntax error while parsing value - "
         "invalid string: missing closing quote"},
        {"zeros", test::Zeros(), "not valid JSON: parse error at line 1, column 1: syntax error"},
        {"deeply nested, open", test::DeepOpen(),
         "not valid JSON: parse error at line 1, column 100001: syntax error"},
        {"deeply nested, closed", test::DeepClosed(),
         "expected an object with a non-empty list \"scenes\""},
        {"number beyond a double", R"({"scenes": [{"name": 1e400, "file": "a.json"}]})",
         "not valid JSON: parse error at line 1, column 26: number overflow parsing '1e400'"},
        {"long integer as a name", R"({"scenes": [{"name": 99999999999999999999, "file": "a"}]})",
         "scene 0: expected an object with text \"name\" and \"file\""},
        {"aliases of the wrong type",
         R"({"scenes": [{"name": "A", "file": "scenes.json", "aliases": "B"}]})",
         "scene 0 (\"A\"): \"aliases\" is text \"B\", expected a list of texts"},
        {"wrong type", R"({"scenes": "Onboarding"})",
         "expected an object with a non-empty list \"scenes\""},
        {"a file name longer than the file system takes",
         R"({"scenes": [{"name": "A", "file": ")" + std::string(300, 'x') + "\"}]}",
         "scene 0 (\"A\"): missing file \"xxx"},
        {"not UTF-8", std::string(R"({"scenes": [{"name": ")") + test::kNotUtf8 + "\"}]}",
         "not valid JSON: parse error at line 1, column 24: syntax error while parsing value - "
         "invalid string: ill-formed UTF-8 byte"},
        {"a byte over 1 MB", test::PaddedTo(Bundled("scenes.json"), Megabytes(1) + 1),
         "cannot be read (larger than 1 MB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder bundle;
        // The folder holds nothing but the list; no app is needed, since the list is read by
        // itself.
        test::WriteFile(bundle.Path() / "scenes.json", c.bytes);
        ExpectOneError(SceneList::Read(bundle.Path()).Errors(), "scenes.json", c);
    }
}

TEST(BadInput, ConfigFileIsReportedAndTheDefaultsHold) {
    // The oversized file is valid JSON that sets "url-opener" to "x". If it were read in spite of
    // its size, the check of the default below would show it.
    const BadFile cases[] = {
        {"truncated", test::Truncated(Bundled("config.json")),
         "not valid JSON: parse error at line 2, column 74: syntax error while parsing value - "
         "invalid string: missing closing quote"},
        {"zeros", test::Zeros(), "not valid JSON: parse error at line 1, column 1: syntax error"},
        {"deeply nested, open", test::DeepOpen(),
         "not valid JSON: parse error at line 1, column 100001: syntax error"},
        {"deeply nested, closed", test::DeepClosed(), "expected an object of settings"},
        {"number beyond a double", R"({"url-opener": 1e400})",
         "not valid JSON: parse error at line 1, column 20: number overflow parsing"},
        {"long integer", R"({"url-opener": 99999999999999999999})",
         "\"url-opener\" is the number 1e+20, expected text"},
        {"wrong type", R"(["url-opener", "true"])", "expected an object of settings"},
        {"not UTF-8", std::string(R"({"url-opener": ")") + test::kNotUtf8 + "\"}",
         "not valid JSON: parse error at line 1, column 18: syntax error while parsing value - "
         "invalid string: ill-formed UTF-8 byte"},
        {"a byte over 1 MB", test::PaddedTo(R"({"url-opener": "x"})", Megabytes(1) + 1),
         "cannot be read (larger than 1 MB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const fs::path file = folder.Path() / "config.json";
        test::WriteFile(file, c.bytes);
        // A new table for each case, so that a value set by one case cannot carry over to the
        // next.
        ConfigTable config(kConfigDefaults);
        // The error carries the full path here, unlike the scene errors, which name the file
        // relative to the bundle.
        ExpectOneError(config.ReadFile(file).Errors(), "configuration: " + file.string(), c);
        // "xdg-open" is the built-in default; nothing else in this test sets it.
        EXPECT_EQ(config.Get("url-opener"), "xdg-open");
    }
}

TEST(BadInput, ConfigFileThatIsAFolderOrAPipeIsReportedWithoutWaiting) {
    const struct {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers. An ASSERT in
        // one of them leaves only the lambda, and the loop below still goes on to read the file.
        void (*make)(const fs::path&);
    } cases[] = {
        {"a folder", [](const fs::path& file) { fs::create_directories(file); }},
        {"a pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const fs::path file = folder.Path() / "config.json";
        // Opening a pipe for reading waits until someone opens it for writing, and nobody does
        // here. A reader that opened it without looking at its kind first would hang the test.
        c.make(file);
        ConfigTable config(kConfigDefaults);
        ExpectOneError(config.ReadFile(file).Errors(), "configuration: " + file.string(),
                       {c.name, "", "cannot be read (not a file)"});
    }
}

// A file of 64 GB where a reader expects one of kilobytes: refused from its size, unread, with one
// line, and the app goes on.
TEST(BadInput, AFileOfGigabytesIsRefusedUnread) {
    // The readers report in different ways, some in their result and some through a logger, so
    // each row wraps its own and returns plain lines.
    const struct {
        const char* name;
        const char* file;  // in the bundle, or the data folder for config.json
        // The reader's error lines, given the bundle and the file.
        std::vector<std::string> (*read)(const fs::path& bundle, const fs::path& file);
        std::string error;  // `FILE` stands for the file's path
    } cases[] = {
        {"a scene list", "scenes.json",
         [](const fs::path& bundle, const fs::path&) { return SceneList::Read(bundle).Errors(); },
         "scenes.json: cannot be read (larger than 1 MB)"},
        {"a scene", "scenes/Huge.json",
         [](const fs::path& bundle, const fs::path&) {
             // The app starts in the good "Main" scene. "Huge" is not in the scene list; the
             // reader is given its path directly.
             test::TestApp app(bundle);
             return SceneReader(app.registry, app.engine->Graph(), bundle)
                 .Read("scenes/Huge.json")
                 .Errors();
         },
         "scenes/Huge.json: cannot be read (larger than 8 MB)"},
        {"quiz data", "quiz/huge.json",
         [](const fs::path& bundle, const fs::path&) {
             return DataFile(bundle, "quiz/huge.json").Outcome().Errors();
         },
         "quiz/huge.json: cannot be read (larger than 4 MB)"},
        {"narration texts", "narrations.tsv",
         [](const fs::path& bundle, const fs::path&) {
             test::RecordingLogger log;
             // A refused file leaves an empty set of texts, which the app can still use.
             EXPECT_EQ(NarrationTexts::Read(bundle, log).Size(), 0u);
             return log.errors;
         },
         "captions: FILE: cannot be read (larger than 4 MB)"},
        {"the data folder's config.json", "data/config.json",
         [](const fs::path& bundle, const fs::path& file) {
             RunOptions options;
             options.content = bundle;
             // The data folder is the "data" folder inside the bundle, so the bundle's config.json
             // and the huge one are two separate files.
             options.data = file.parent_path();
             ConfigTable config(kConfigDefaults);
             test::RecordingLogger log;
             // Configuring succeeds although one of its files was refused; the error is only
             // logged.
             EXPECT_TRUE(Configure(options, config, log));
             // The bundle's setting stands, as do the built-in defaults.
             EXPECT_EQ(config.Get("url-opener"), "bundle-opener");
             // The bundle's file does not set this key, so its value shows that the built-in
             // defaults are still underneath.
             EXPECT_EQ(config.Get("external-link"), "https://arbook.invalid/");
             return log.errors;
         },
         "configuration: FILE: cannot be read (larger than 1 MB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestBundle bundle;
        bundle.Scene("Main", json::array({{{"name", "Stay"}}}));
        // A value other than the default "xdg-open", so that the configuration case can tell the
        // bundle's setting from the built-in one.
        test::WriteFile(bundle.Path() / "config.json", R"({"url-opener": "bundle-opener"})");
        const fs::path file = bundle.Path() / c.file;
        // 64 shifted by 30 is 68719476736 bytes, too many for a 32-bit int, hence the wider type.
        // The file is sparse, so where the file system supports that it takes up almost no disk
        // space.
        test::WriteSparse(file, std::uintmax_t{64} << 30);
        std::string error = c.error;
        // Puts the real path in place of the mark, which cannot be written in the table because
        // the folder is new for each case. Errors without the mark stay as they are.
        if (const std::size_t at = error.find("FILE"); at != std::string::npos)
            error.replace(at, 4, file.string());
        // Compares the whole list, so a second line or one differing character fails.
        EXPECT_EQ(c.read(bundle.Path(), file), std::vector<std::string>{error});
    }
}

// A WAV header for a file of `frames` 16-bit mono frames at `rate`; the samples follow it.
std::string WavHeader(std::uint32_t rate, std::uint32_t frames, std::uint16_t channels = 1) {
    std::string header = "RIFF";
    // Writes the lowest byte first, as WAV requires whatever the machine's own order: 8000 is
    // 0x1F40 and becomes 40 1F 00 00.
    const auto u32 = [&header](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) header.push_back(static_cast<char>(v >> (8 * i)));
    };
    const auto u16 = [&header](std::uint16_t v) {
        for (int i = 0; i < 2; ++i) header.push_back(static_cast<char>(v >> (8 * i)));
    };
    // Counts what follows the first 8 bytes: the other 36 of the 44-byte header, then 2 bytes for
    // each frame. The sum is 32-bit and wraps: for 0x7FFFFFF0 frames it comes to 4, while the data
    // size at the end is 4294967264.
    u32(36 + frames * 2);
    header += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    // Bytes per second. The largest rate used here, 2000000000, gives 4000000000, which still fits
    // 32 bits.
    u32(rate * 2);
    // The frame size stays 2 whatever `channels` says, so the case without channels differs from a
    // good header in that one field only.
    u16(2);
    u16(16);
    header += "data";
    u32(frames * 2);
    return header;
}

TEST(BadInput, AudioClipIsReportedAndLastsNoTime) {
    // Cutting the header at 30 bytes ends it within the format fields, well before the "data" mark
    // at byte 36. The texts in parentheses are the sound library's own wording, so a version that
    // words them otherwise would fail these cases.
    const BadFile cases[] = {
        {"truncated in its header", WavHeader(8000, 8000).substr(0, 30),
         "cannot be read (Error in WAV file. No 'data' chunk marker.)"},
        {"zeros", test::Zeros(), "cannot be read (Format not recognised.)"},
        {"deeply nested JSON", test::DeepOpen(), "cannot be read (Format not recognised.)"},
        {"no channels", WavHeader(8000, 8, 0) + std::string(16, '\0'),
         "cannot be read (Channel count is zero.)"},
        {"a rate of zero", WavHeader(0, 8) + std::string(16, '\0'),
         "cannot be read (Internal error : SF_INFO struct incomplete.)"},
        {"a picture", "\x89PNG\r\n\x1A\n" + std::string(56, '\0'),
         "cannot be read (Format not recognised.)"},
        {"not UTF-8, not sound", std::string(16, '\xFF') + test::kNotUtf8,
         "cannot be read (Format not recognised.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder bundle;
        test::WriteFile(bundle.Path() / "audio/clip.wav", c.bytes);
        // A good clip beside the bad one, half a second long, to show further down that the same
        // media object still measures clips after an error.
        test::WriteSilentWav(bundle.Path() / "audio/good.wav", 0.5);
        Transcript silent;
        test::RecordingLogger log;
        HeadlessMedia media(bundle.Path(), NativeBackends().sounds, silent, log);
        // A clip that cannot be read lasts 0 seconds; the call returns normally and the problem
        // appears only in the log.
        EXPECT_EQ(media.ClipSeconds({"audio/clip.wav"}), 0);
        ExpectOneError(log.errors, "audio: audio/clip.wav", c);
        EXPECT_DOUBLE_EQ(media.ClipSeconds({"audio/good.wav"}), 0.5);
    }
}

TEST(BadInput, AudioClipWithLyingNumbersLastsWhatItHolds) {
    // A header may promise more than the file holds, or name a rate nobody plays: the length is
    // that of the samples that are there.
    const struct {
        const char* name;
        std::string bytes;
        // Bytes present, divided by 2 per frame and then by the rate. 8000 bytes are 4000 frames,
        // 0.5 s at 8000, though the header promises 8000 frames; 1600 bytes are 800 frames, 0.1 s;
        // 200 bytes are 100 frames, 5e-8 s at two billion.
        double seconds;
    } cases[] = {
        {"cut within its samples", WavHeader(8000, 8000) + std::string(8000, '\0'), 0.5},
        {"a data size near 4 GiB", WavHeader(8000, 0x7FFFFFF0) + std::string(1600, '\0'), 0.1},
        {"a rate of two billion", WavHeader(2000000000, 100) + std::string(200, '\0'), 5e-8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder bundle;
        test::WriteFile(bundle.Path() / "clip.wav", c.bytes);
        Transcript silent;
        test::RecordingLogger log;
        HeadlessMedia media(bundle.Path(), NativeBackends().sounds, silent, log);
        EXPECT_DOUBLE_EQ(media.ClipSeconds({"clip.wav"}), c.seconds);
        // These files count as readable, so the false numbers must not be logged as errors. The
        // message reads front() only on failure, when there is one.
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }
}

}  // namespace
}  // namespace arbook
