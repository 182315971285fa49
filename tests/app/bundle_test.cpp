// The bundle the build assembles: every source file, the spoken narrations beside them, and
// nothing generated left in the source tree.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

// The first two tests compare the bundle the build has assembled with its source folder, and the
// third runs the assembling script on temporary folders of its own. NarratedClips supplies the
// clips expected in the built bundle but not in the source. Assemble runs the script and hands
// back its status.
const fs::path kSourceDir = ARBOOK_SOURCE_DIR;
const fs::path kSource = kSourceDir / "content/books";
const fs::path kBuilt = ARBOOK_CONTENT_DIR;

// The clips narrate speaks: every line's but those recorded by a person, which are source files.
std::vector<std::string> NarratedClips() {
    std::ifstream list(kSource / "narrations.tsv");
    std::vector<std::string> clips;
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#' && line.find("\trecorded:") == std::string::npos)
            clips.push_back(line.substr(0, line.find('\t')));
    return clips;
}

// The single quotes keep a path with spaces as one argument. A result of 0 means the script ended
// with success.
int Assemble(const fs::path& source, const fs::path& out) {
    const std::string command = "bash '" + (kSourceDir / "tools/bundle").string() + "' '" +
                                source.string() + "' '" + out.string() + "'";
    return std::system(command.c_str());
}

TEST(BuiltBundle, HoldsTheNarrationsThatTheSourceBundleDoesNot) {
    const auto clips = NarratedClips();
    ASSERT_FALSE(clips.empty());
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip);
        EXPECT_TRUE(fs::is_regular_file(kBuilt / clip));
        EXPECT_FALSE(fs::exists(kSource / clip));
    }
}

TEST(BuiltBundle, ReachesEverySourceFileUnderItsOwnPath) {
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
        if (!entry.is_regular_file()) continue;
        const fs::path path = fs::relative(entry.path(), kSource);
        SCOPED_TRACE(path.string());
        ASSERT_TRUE(fs::exists(kBuilt / path));
        // Equal contents are not enough: equivalent follows links and asks whether both paths lead
        // to the same file, so a plain copy fails here.
        EXPECT_TRUE(fs::equivalent(kBuilt / path, entry.path()));
        ++files;
    }
    // An empty source folder would pass the loop without a single comparison.
    EXPECT_GT(files, 0u);
}

TEST(BuiltBundle, FollowsFilesAddedToAndRemovedFromTheSource) {
    test::TempFolder source;
    test::TempFolder out;
    test::WriteFile(source.Path() / "narrations.tsv", "# no clips\n");
    test::WriteFile(source.Path() / "scenes.json", "{}");
    test::WriteFile(source.Path() / "scenes/Old.json", "{}");
    ASSERT_EQ(Assemble(source.Path(), out.Path()), 0);
    EXPECT_TRUE(fs::equivalent(out.Path() / "scenes/Old.json", source.Path() / "scenes/Old.json"));

    // A scene removed from the source must not linger where check and runs would still find it.
    fs::remove(source.Path() / "scenes/Old.json");
    test::WriteFile(source.Path() / "scenes/New.json", "{}");
    // The second run goes into the folder the first one filled, so it has to clear what is out of
    // date as well as add what is new.
    ASSERT_EQ(Assemble(source.Path(), out.Path()), 0);
    // symlink_status looks at the link itself. A plain exists would follow a link left behind to
    // the removed Old.json, find no target and report it as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(out.Path() / "scenes/Old.json")));
    EXPECT_TRUE(fs::equivalent(out.Path() / "scenes/New.json", source.Path() / "scenes/New.json"));
    EXPECT_TRUE(fs::equivalent(out.Path() / "scenes.json", source.Path() / "scenes.json"));
}

// An editor that saves by writing a new file leaves the bundle's link on the old one: the next
// build links the new one, even when its text is the same, so that later edits show at once.
TEST(BuiltBundle, LinksAFileAnEditorReplacedWithTheSameText) {
    test::TempFolder source;
    test::TempFolder out;
    test::WriteFile(source.Path() / "narrations.tsv", "# no clips\n");
    test::WriteFile(source.Path() / "scenes.json", "{}");
    ASSERT_EQ(Assemble(source.Path(), out.Path()), 0);
    fs::remove(source.Path() / "scenes.json");
    test::WriteFile(source.Path() / "scenes.json", "{}");
    ASSERT_FALSE(fs::equivalent(out.Path() / "scenes.json", source.Path() / "scenes.json"));
    ASSERT_EQ(Assemble(source.Path(), out.Path()), 0);
    EXPECT_TRUE(fs::equivalent(out.Path() / "scenes.json", source.Path() / "scenes.json"));
}

// The app refuses a file of its bundle that a symbolic link leads out of the bundle: the build's
// bundle holds none, not even where an earlier build made one.
TEST(BuiltBundle, HoldsNoSymbolicLink) {
    for (const auto& entry : fs::recursive_directory_iterator(kBuilt))
        EXPECT_FALSE(entry.is_symlink()) << entry.path();

    test::TempFolder source;
    test::TempFolder out;
    test::WriteFile(source.Path() / "narrations.tsv", "# no clips\n");
    test::WriteFile(source.Path() / "scenes.json", "{}");
    fs::create_symlink(source.Path() / "scenes.json", out.Path() / "scenes.json");
    ASSERT_EQ(Assemble(source.Path(), out.Path()), 0);
    EXPECT_FALSE(fs::is_symlink(out.Path() / "scenes.json"));
    EXPECT_TRUE(fs::equivalent(out.Path() / "scenes.json", source.Path() / "scenes.json"));
}

}  // namespace
}  // namespace arbook
