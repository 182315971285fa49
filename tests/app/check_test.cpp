// `arbook check` on the bundled books and on broken bundles: it must refuse what a run would.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/Commands.h"
#include "tests/support/BadInput.h"
#include "tests/support/Pictures.h"
#include "tests/support/TestBundle.h"
#include "tests/support/Wav.h"

namespace arbook {
namespace {

using nlohmann::json;

// ARBOOK_CONTENT_DIR must be defined by the build as a string. The folder it names is read in
// place, so a test that changes a bundled file first copies what it needs into a temporary folder.
const std::filesystem::path kBundled = ARBOOK_CONTENT_DIR;

// The smallest MP4 head: a 'ftyp' box of 24 bytes, brand isom.
const std::string kMp4Head(
    "\0\0\0\x18"
    "ftypisom\0\0\x02\0isomiso2",
    24);

// A bundle whose one scene plays a sound and a video and shows a PNG and a JPEG, all good.
struct MediaBundle {
    MediaBundle() {
        // Makes a scene object with a single component. json::array keeps "components" a list even
        // though it has one entry.
        const auto with = [](const char* name, json component) {
            return json{{"name", name}, {"components", json::array({component})}};
        };
        // The object names and the scene name Start come back in the messages the tests below
        // expect ("scenes/Start.json: object \"Music\", component AudioSource..."), so renaming
        // one here breaks those tables.
        bundle.Scene("Start",
                     json::array({
                         with("Music", {{"type", "AudioSource"}, {"clip", "sounds/theme.wav"}}),
                         with("Page", {{"type", "Image"}, {"picture", "pictures/page.png"}}),
                         with("Photo", {{"type", "Image"}, {"picture", "pictures/photo.jpg"}}),
                         with("Intro", {{"type", "VideoPlayer"}, {"clip", "videos/intro.mp4"}}),
                     }));
        test::WriteSilentWav(Path() / "sounds/theme.wav", 0.25);
        test::WriteFile(Path() / "pictures/page.png", test::EncodePng(8, 4));
        test::WriteFile(Path() / "pictures/photo.jpg", test::EncodeJpeg(8, 4));
        // The 64 zero bytes make the file 88 bytes long, so the 24 bytes that the box claims fit
        // inside it. A box that claims more than the file holds is one of the refused cases below.
        test::WriteFile(Path() / "videos/intro.mp4", kMp4Head + std::string(64, '\0'));
        // The number is written as text on purpose: a bare 60 is refused with "expected text".
        test::WriteFile(Path() / "config.json", R"({"oauth-timeout-seconds": "60"})");
    }
    const std::filesystem::path& Path() const { return bundle.Path(); }
    test::TestBundle bundle;
};

// Runs the check into a string, so that a test can compare the printed lines whole. The exit code
// comes back through the reference and replaces the -1 the callers start from, which no test
// expects.
std::string Check(const std::filesystem::path& bundle, int& exitCode) {
    std::ostringstream out;
    exitCode = CheckBundle(bundle, out);
    return out.str();
}

// Clean, and every file named by something that uses it: a picture, a clip or a model nothing
// names is either a question, a page or a scene left unwritten, or a leftover.
TEST(Check, TheBundledBooksAreCleanAndUseEveryFile) {
    std::ostringstream out;
    EXPECT_EQ(CheckBundle(kBundled, out), 0) << out.str();
    // The count is fixed here: adding a scene to the bundled books or taking one away means
    // changing this number too.
    EXPECT_NE(out.str().find("checked 35 scenes"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(": no problems"), std::string::npos) << out.str();
    // Notes leave the exit code at 0 and the summary at "no problems", so unused files would slip
    // past the two checks above; they need this one.
    EXPECT_EQ(out.str().find("note: "), std::string::npos) << out.str();
}

// A file of the bundle that nothing names does no harm: one note each, and no problem. A file is
// named by a scene, by any JSON file of the bundle (quiz data, the page table, a model naming its
// buffers from its own folder), by a table's first column, or by the app itself; what the build
// makes a file from and its record of how are named with the file.
TEST(Check, NotesEachFileThatNothingNames) {
    MediaBundle media;
    const std::filesystem::path& bundle = media.Path();
    // No JSON names this file. It counts as named because the scene shows pictures/page.png, which
    // has the same path without the leading art/ and with another extension.
    test::WriteFile(bundle / "art/pictures/page.svg", "<svg/>");
    // Goes with sounds/theme.wav, which the scene plays; its own path is written nowhere.
    test::WriteFile(bundle / "sounds/theme.wav.source", "how it was made");
    // Part of a chain: pages.json names models/heart.gltf, and that names "heart.bin", which is
    // looked up from the model's folder and so means models/heart.bin. Read from the bundle's root
    // it would match nothing, and heart.bin would get a note.
    test::WriteFile(bundle / "models/heart.gltf", R"({"buffers": [{"uri": "heart.bin"}]})");
    test::WriteFile(bundle / "models/heart.bin", "bytes");
    test::WriteFile(bundle / "pages.json", R"({"pages": [{"picture": "models/heart.gltf"}]})");
    // The sound is named by the first column of the second row alone; the row starting with # is a
    // heading. Without the table, sounds/said.wav would be noted.
    test::WriteFile(bundle / "narrations.tsv", "# PATH\tTEXT\nsounds/said.wav\tHello\n");
    test::WriteSilentWav(bundle / "sounds/said.wav", 0.25);
    // No file written here names this one or .sources, and still neither may be noted.
    test::WriteFile(bundle / "printable/pages.pdf", "%PDF");
    test::WriteFile(bundle / ".sources", "the build's record");
    // Named by nothing:
    test::WriteFile(bundle / "pictures/unused.png", test::EncodePng(8, 4));
    // Has the same form as art/pictures/page.svg above, but its picture, pictures/unused.png, is
    // itself unnamed, so being a picture's source does not excuse it. Both files get a note.
    test::WriteFile(bundle / "art/pictures/unused.svg", "<svg/>");
    // A record with no sounds/gone.wav beside it and nothing that names that sound, so there is no
    // named file for it to go with.
    test::WriteFile(bundle / "sounds/gone.wav.source", "made once");
    test::WriteFile(bundle / "notes/readme.txt", "for nobody");
    int exitCode = -1;
    const std::string printed = Check(bundle, exitCode);
    EXPECT_EQ(exitCode, 0) << printed;
    // The whole output is compared, so an extra note fails the test as surely as a missing one.
    // The notes come sorted by path, not in the order the files were written, and before the
    // summary.
    EXPECT_EQ(printed,
              "note: art/pictures/unused.svg: a file of the bundle that nothing names\n"
              "note: notes/readme.txt: a file of the bundle that nothing names\n"
              "note: pictures/unused.png: a file of the bundle that nothing names\n"
              "note: sounds/gone.wav.source: a file of the bundle that nothing names\n"
              "checked 1 scenes of " +
                  bundle.string() + ": no problems\n");

    // With a problem, only the problem: the file that has it may be what names the others.
    test::WriteFile(bundle / "config.json", R"({"oauth-timeout-seconds": "soon"})");
    // The four unnamed files are still in the bundle, so the missing notes can only come from the
    // new problem in config.json.
    const std::string broken = Check(bundle, exitCode);
    EXPECT_EQ(exitCode, 1) << broken;
    EXPECT_EQ(broken.find("note:"), std::string::npos) << broken;
}

// Each case spoils one file of a bundle that is otherwise good and expects two lines: the problem,
// then the summary.
TEST(Check, RefusesEachFileTheRunCouldNotUseWithOneLine) {
    {
        // The untouched bundle has to pass first. Otherwise a problem in a case below could come
        // from MediaBundle itself and not from the file the case writes.
        const MediaBundle good;
        int exitCode = -1;
        const std::string printed = Check(good.Path(), exitCode);
        EXPECT_EQ(exitCode, 0) << printed;
        EXPECT_NE(printed.find("checked 1 scenes of " + good.Path().string() + ": no problems"),
                  std::string::npos)
            << printed;
    }
    struct Case {
        const char* name;
        const char* file;  // written into the good bundle
        // A std::string and not a char pointer, because some contents hold zero bytes and one is
        // empty; the length has to travel with them.
        std::string bytes;
        // Looked for anywhere in the problem line. Several entries stop at the opening
        // parenthesis, which leaves the wording of the reason after it free to change.
        std::string problem;
    };
    const std::string field = "scenes/Start.json: object ";
    // Encoded as in the good bundle. The first half then keeps a genuine start and loses the rest,
    // so the reason expected is "broken PNG picture" or "broken JPEG picture".
    const std::string png = test::EncodePng(8, 4);
    const std::string jpeg = test::EncodeJpeg(8, 4);
    // The long-box MP4 has its 'ftyp' in the right place, but its first four bytes, 0 0 1 0, give
    // a length of 256 in a file of 16 bytes, so looking for the name alone is not enough. The
    // timeout "0" lies just below the allowed 1 to 86400. The last case adds a file instead of
    // replacing one: a scene that the list leaves out is a problem, where other unnamed files only
    // get a note.
    const Case cases[] = {
        {"a text file named .wav", "sounds/theme.wav", "not a sound\n",
         field + "\"Music\", component AudioSource, field \"clip\": \"sounds/theme.wav\" cannot "
                 "be read as a sound ("},
        {"a .wav of no bytes", "sounds/theme.wav", "",
         field + "\"Music\", component AudioSource, field \"clip\": \"sounds/theme.wav\" cannot "
                 "be read as a sound ("},
        {"a .png that is no PNG", "pictures/page.png", "GIF89a......",
         field + "\"Page\", component Image, field \"picture\": \"pictures/page.png\" cannot be "
                 "read as a picture ("},
        {"a PNG cut short", "pictures/page.png", png.substr(0, png.size() / 2),
         field + "\"Page\", component Image, field \"picture\": \"pictures/page.png\" cannot be "
                 "read as a picture (broken PNG picture"},
        {"a JPEG cut short", "pictures/photo.jpg", jpeg.substr(0, jpeg.size() / 2),
         field + "\"Photo\", component Image, field \"picture\": \"pictures/photo.jpg\" cannot "
                 "be read as a picture (broken JPEG picture"},
        {"random bytes named .mp4", "videos/intro.mp4", "\x13\x37random bytes, not a movie",
         field + "\"Intro\", component VideoPlayer, field \"clip\": \"videos/intro.mp4\" cannot "
                 "be read as a video (no MP4 'ftyp' box at its start)"},
        {"an MP4 head whose box is longer than the file", "videos/intro.mp4",
         std::string("\0\0\1\0ftypisom\0\0\0\0", 16),
         "\"videos/intro.mp4\" cannot be read as a video"},
        {"a mistyped key in config.json", "config.json",
         R"({"registraton-endpoint": "https://forms.example/r"})",
         "configuration: config.json: unknown setting \"registraton-endpoint\""},
        {"a timeout that is no number", "config.json", R"({"oauth-timeout-seconds": "abc"})",
         "configuration: config.json: \"oauth-timeout-seconds\" is \"abc\", expected a whole "
         "number from 1 to 86400"},
        {"a timeout out of range", "config.json", R"({"oauth-timeout-seconds": "0"})",
         "configuration: config.json: \"oauth-timeout-seconds\" is \"0\", expected a whole "
         "number from 1 to 86400"},
        {"a form endpoint that is no web address", "config.json",
         R"({"feedback-endpoint": "forms.example/feedback"})",
         "configuration: config.json: \"feedback-endpoint\" is \"forms.example/feedback\", "
         "expected an http or https address"},
        {"a token endpoint over plain http", "config.json",
         R"({"oauth-token-endpoint": "http://tokens.example/token"})",
         "configuration: config.json: \"oauth-token-endpoint\" is \"http://tokens.example/token\", "
         "expected an https address (plain http only on this machine's loopback)"},
        {"a setting that is not text", "config.json", R"({"oauth-timeout-seconds": 60})",
         "configuration: config.json: \"oauth-timeout-seconds\" is the number 60, expected text"},
        {"a scene file the list does not name", "scenes/Old.json", R"({"objects": []})",
         "scenes/Old.json: a scene that the scene list does not name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bundle for each case: a file spoiled by an earlier case would add a second problem
        // and break the count in the summary.
        const MediaBundle bundle;
        test::WriteFile(bundle.Path() / c.file, c.bytes);
        int exitCode = -1;
        const std::string printed = Check(bundle.Path(), exitCode);
        EXPECT_EQ(exitCode, 1);
        std::istringstream lines(printed);
        std::string problem, summary;
        std::getline(lines, problem);
        std::getline(lines, summary);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << printed;
        // Comparing the second line whole also proves that there is only one problem line, as a
        // second one would stand here in place of the summary.
        EXPECT_EQ(summary, "checked 1 scenes of " + bundle.Path().string() + ": 1 problem")
            << printed;
    }
}

TEST(Check, OpensEveryModelAsTheWindowWould) {
    // A bundle whose one scene stands the bundled skull on its page.
    const auto skullBundle = [] {
        // Held by pointer, so that handing it out of the lambda neither copies nor moves the
        // bundle itself.
        auto bundle = std::make_unique<test::TestBundle>();
        bundle->Scene(
            "Start",
            json::array({{{"name", "Skull"},
                          {"components",
                           json::array({{{"type", "Model"}, {"model", "models/Skull.gltf"}}})}}}));
        // copy_file does not create the folder it copies into, so the folder has to exist first.
        // The case with sixty buffers relies on it too.
        std::filesystem::create_directories(bundle->Path() / "models");
        std::filesystem::copy_file(kBundled / "models/Skull.gltf",
                                   bundle->Path() / "models/Skull.gltf");
        return bundle;
    };
    {
        // Shows that the skull passes as copied, so that each refusal below comes from the bytes
        // that replace it.
        const auto good = skullBundle();
        int exitCode = -1;
        const std::string printed = Check(good->Path(), exitCode);
        EXPECT_EQ(exitCode, 0) << printed;
        EXPECT_NE(printed.find(": no problems"), std::string::npos) << printed;
    }
    // Puts 15000 opening and 15000 closing brackets in place of the @@. The text stays well-formed
    // JSON, so only the limit on depth can refuse it. The replace call returns a reference to the
    // local string, but the lambda's deduced return type is a plain std::string, so the caller
    // gets a copy.
    const auto deepExtras = [] {
        std::string text =
            R"({"asset": {"version": "2.0", "extras": @@}, "scenes": [{"nodes": []}]})";
        return text.replace(text.find("@@"), 2, std::string(15000, '[') + std::string(15000, ']'));
    };
    // Sixty buffers of one 31 MB file beside the model: 1.9 GB to hold.
    const auto manyBuffers = [](const std::filesystem::path& models) {
        std::ofstream(models / "organ.bin", std::ios::binary).close();
        // resize_file needs an existing file, which is why an empty one is made and closed first.
        // The added length reads as zeros, so nothing has to be written to reach 31 MB.
        std::filesystem::resize_file(models / "organ.bin", 31u << 20);
        json gltf = json::parse(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": []}]})");
        // All sixty entries name the same file, yet each counts in full: 31u << 20 is 32505856
        // bytes, and sixty times that is the 1950351360 in the expected message. Adding up the
        // files on disk instead would find just 31 MB.
        gltf["buffers"] = std::vector<json>(60, {{"uri", "organ.bin"}, {"byteLength", 31u << 20}});
        return gltf.dump();
    };
    struct Case {
        const char* name;
        // A function and not ready bytes, because the case with sixty buffers must also leave
        // organ.bin beside the model. It is given the models folder of the case's own bundle; the
        // others ignore it.
        std::function<std::string(const std::filesystem::path&)> bytes;
        std::string problem;
    };
    const std::string field =
        "scenes/Start.json: object \"Skull\", component Model, field \"model\": "
        "\"models/Skull.gltf\" cannot be read as a model (";
    // The first case fails at column 2 because the "n" could still begin null, and the "o" after
    // it cannot. The last model is valid JSON without a mesh to show: being readable is not
    // enough.
    const Case cases[] = {
        {"not a model at all", [](auto&) { return std::string("not a model at all"); },
         field + "parse error at line 1, column 2: syntax error"},
        {"extras nested 15000 deep", [&](auto&) { return deepExtras(); },
         field + "nested deeper than 64 levels at line 1, column "},
        {"sixty buffers of one 31 MB file", manyBuffers,
         field + "its buffers hold 1950351360 bytes"},
        {"a scene without a piece",
         [](auto&) {
             return std::string(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": []}]})");
         },
         field + "the scene has no node with a mesh)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bundle = skullBundle();
        // The bytes are made before WriteFile runs, so organ.bin is in place by the time the model
        // that names it replaces the copied skull.
        test::WriteFile(bundle->Path() / "models/Skull.gltf", c.bytes(bundle->Path() / "models"));
        int exitCode = -1;
        const std::string printed = Check(bundle->Path(), exitCode);
        EXPECT_EQ(exitCode, 1);
        std::istringstream lines(printed);
        std::string problem, summary;
        std::getline(lines, problem);
        std::getline(lines, summary);
        // rfind with position 0 tries only the start of the line, so here the problem must begin
        // with the expected text, where the table of media files accepts it anywhere.
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << printed;
        EXPECT_EQ(summary, "checked 1 scenes of " + bundle->Path().string() + ": 1 problem")
            << printed;
    }
}

// Adds an entry to the bundle's scene list.
void ListScene(const std::filesystem::path& bundle, const std::string& name,
               const std::string& file) {
    json list = json::parse(std::ifstream(bundle / "scenes.json"));
    // The entry goes in behind Start, which is scene 0, and so the messages below speak of scene
    // 1. The path is stored as given, which lets a case enter one that is absolute or climbs out.
    list["scenes"].push_back({{"name", name}, {"file", file}});
    test::WriteFile(bundle / "scenes.json", list.dump(2));
}

// Nothing outside the bundle is read, through the scene list's paths or through symbolic links,
// and no file past its size limit: each is one line, and what lies outside is never quoted.
TEST(Check, ReadsNoFileOutsideTheBundleNorPastItsLimit) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        // Plain function pointers suffice because the lambdas capture nothing: all they need comes
        // in as the two folders.
        void (*make)(const fs::path& bundle, const fs::path& outside);
        std::string problem;  // OUTSIDE stands for the folder beside the bundle
    };
    // Being constexpr lets the lambdas use it without a capture. The shift is done in a type of at
    // least 64 bits, as 40 << 30 is 42949672960 and does not fit a 32-bit int.
    constexpr std::uintmax_t k40GB = std::uintmax_t{40} << 30;
    const Case cases[] = {
        {"a scene list entry at an absolute path",
         [](const fs::path& bundle, const fs::path& outside) {
             // Joining a folder and an absolute path with / gives the absolute path alone, so a
             // plain join would leave the bundle and open this file.
             ListScene(bundle, "Secret", (outside / "secret.txt").string());
         },
         "scenes.json: scene 1 (\"Secret\"): file \"OUTSIDE/secret.txt\" must stay inside the "
         "bundle"},
        {"a scene list entry that climbs out",
         [](const fs::path& bundle, const fs::path& outside) {
             // The climbing path depends on where the temporary folders lie, so the expected text
             // leaves it out.
             ListScene(bundle, "Up", fs::relative(outside / "outside_scene.json", bundle).string());
         },
         "must stay inside the bundle"},
        {"a scene file linked out",
         [](const fs::path& bundle, const fs::path& outside) {
             // The path in the list looks harmless, as it has no ".." and is not absolute; only
             // following the link shows that it leads out. A test of the text alone would let it
             // through.
             fs::create_symlink(outside / "outside_scene.json", bundle / "scenes/Linked.json");
             ListScene(bundle, "Linked", "scenes/Linked.json");
         },
         "scenes.json: scene 1 (\"Linked\"): file \"scenes/Linked.json\" must stay inside the "
         "bundle"},
        {"a picture linked out",
         [](const fs::path& bundle, const fs::path& outside) {
             // create_symlink fails when the name is taken, so the good picture has to go first.
             fs::remove(bundle / "pictures/page.png");
             fs::create_symlink(outside / "page.png", bundle / "pictures/page.png");
         },
         "field \"picture\": asset path \"pictures/page.png\" must stay inside the bundle"},
        {"a picture of 40 GB",
         [](const fs::path& bundle, const fs::path&) {
             // The refusal has to come from the file's size: reading 40 GB to find out that it is
             // no picture would stall the run.
             test::WriteSparse(bundle / "pictures/page.png", k40GB);
         },
         "field \"picture\": \"pictures/page.png\" cannot be read (larger than 16 MB)"},
        {"a scene of 40 GB",
         [](const fs::path& bundle, const fs::path&) {
             // The summary still says "checked 1 scenes" here, so a scene too large to read is
             // counted. An entry whose path leads out is not: the cases that add a second entry
             // expect 1 as well.
             test::WriteSparse(bundle / "scenes/Start.json", k40GB);
         },
         "scenes/Start.json: cannot be read (larger than 8 MB)"},
        {"a config.json of 40 GB",
         [](const fs::path& bundle, const fs::path&) {
             test::WriteSparse(bundle / "config.json", k40GB);
         },
         "configuration: config.json: cannot be read (larger than 1 MB)"},
        {"a config.json linked out",
         [](const fs::path& bundle, const fs::path& outside) {
             fs::remove(bundle / "config.json");
             // The target is not JSON. Had it been read, the parser would have complained about
             // its text, and that is what the search at the end of the loop looks for.
             fs::create_symlink(outside / "secret.txt", bundle / "config.json");
         },
         "configuration: config.json: the path leads out of the bundle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MediaBundle bundle;
        // A second temporary folder, separate from the bundle's own. It lives until the end of the
        // round, so the links still have their targets while the check runs.
        test::TempFolder around;
        const fs::path outside = around.Path() / "outside";
        test::WriteFile(outside / "secret.txt", "SECRET: the first line of a file of the user's");
        // This scene and the picture below are well formed, so a refusal can only come from where
        // they lie, not from what they hold.
        test::WriteFile(outside / "outside_scene.json", R"({"objects": [{"name": "Outside"}]})");
        test::WriteFile(outside / "page.png", test::EncodePng(8, 4));
        c.make(bundle.Path(), outside);
        std::string problem = c.problem;
        // The temporary path is known only at run time, so the 7 letters of the placeholder are
        // replaced here. The search minds case and cannot hit "Outside" or "outside".
        if (const std::size_t at = problem.find("OUTSIDE"); at != std::string::npos)
            problem.replace(at, 7, outside.string());
        int exitCode = -1;
        const std::string printed = Check(bundle.Path(), exitCode);
        EXPECT_EQ(exitCode, 1);
        std::istringstream lines(printed);
        std::string line, summary;
        std::getline(lines, line);
        std::getline(lines, summary);
        EXPECT_NE(line.find(problem), std::string::npos) << printed;
        EXPECT_EQ(summary, "checked 1 scenes of " + bundle.Path().string() + ": 1 problem")
            << printed;
        // "last read" is how the JSON library's parse errors introduce the text they stopped at,
        // and "Outside" is the object in outside_scene.json. The search minds case, so the entry
        // name "Secret" and the folder name "outside", which may be printed, do not match.
        for (const char* quoted : {"SECRET", "last read", "Outside"})
            EXPECT_EQ(printed.find(quoted), std::string::npos) << printed;
    }
}

TEST(Check, OpensTheMediaThatQuizDataNames) {
    test::TempFolder copy;
    // Without the recursive option the subfolders would come over without their contents. The copy
    // is free to be damaged while the bundled books stay as they are.
    std::filesystem::copy(kBundled, copy.Path(), std::filesystem::copy_options::recursive);
    // Plain text under a picture's name. No scene is touched, so the problem has to be found
    // through the quiz data's "questionImage".
    test::WriteFile(copy.Path() / "quiz/pictures/heart.png", "a picture, one day");
    std::ostringstream out;
    EXPECT_EQ(CheckBundle(copy.Path(), out), 1);
    EXPECT_NE(out.str().find("\"questionImage\": \"quiz/pictures/heart.png\" cannot be read as a "
                             "picture ("),
              std::string::npos)
        << out.str();
}

TEST(Check, ABrokenCopyFailsNamingFileObjectComponentAndField) {
    test::TempFolder copy;
    std::filesystem::copy(kBundled, copy.Path(), std::filesystem::copy_options::recursive);
    const auto gate = copy.Path() / "scenes/Onboarding.json";
    std::ifstream in(gate);
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function called text.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "\"loginPanel\": \"Canvas/LoginPanel\"";
    // If the bundled scene no longer holds this text, the test stops here with a clear failure;
    // the replace below would otherwise be given npos and throw.
    ASSERT_NE(text.find(from), std::string::npos);
    // Only one letter changes case, so this also shows that object paths are matched by exact
    // case.
    text.replace(text.find(from), from.size(), "\"loginPanel\": \"Canvas/LogInPanel\"");
    test::WriteFile(gate, text);
    std::filesystem::remove(copy.Path() / "scenes/BookC.json");

    std::ostringstream out;
    // Two problems still give exit code 1: the code says that there are problems, not how many.
    // Finding both in one run shows that the check goes on after the first.
    EXPECT_EQ(CheckBundle(copy.Path(), out), 1);
    EXPECT_NE(out.str().find("scenes/Onboarding.json: object \"Gate\", component ConsentManager, "
                             "field \"loginPanel\": no object at \"Canvas/LogInPanel\""),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("(\"BookC\"): missing file \"scenes/BookC.json\""), std::string::npos)
        << out.str();
    // Pins the number of problems: the missing scene counts once and drags no further problems
    // behind it.
    EXPECT_TRUE(out.str().ends_with(": 2 problems\n")) << out.str();
}

}  // namespace
}  // namespace arbook
