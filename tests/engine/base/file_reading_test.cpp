// Reading files from outside: where a path a bundle names leads, and reading within a size limit.

#include "engine/base/FileReading.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/BadInput.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

// A bundle inside a folder that also holds files beside it, out of the bundle's reach.
struct Surroundings {
    // The members below are initialised before this body runs, so the paths are known here. The
    // files are written before the links because the links in scenes need that folder to exist.
    Surroundings() {
        fs::create_directories(bundle);
        test::WriteFile(bundle / "scenes/a.json", "{}");
        test::WriteFile(outside / "secret.json", "{}");
        // Two links with absolute targets that lead out of the bundle, one to a file and one to a
        // whole folder.
        fs::create_symlink(outside / "secret.json", bundle / "scenes/linked.json");
        fs::create_directory_symlink(outside, bundle / "linked-folder");
        // A relative target is resolved from the folder that holds the link, so this one stays
        // inside. The last link climbs with ../.. from scenes, past the bundle, to the folder
        // outside.
        fs::create_symlink("a.json", bundle / "scenes/alias.json");
        fs::create_directory_symlink("scenes", bundle / "more-scenes");
        fs::create_symlink("../../outside/secret.json", bundle / "scenes/climbing.json");
    }
    test::TempFolder folder;
    // Members are initialised in the order of declaration, so folder has to stay above the two
    // paths made from it.
    const fs::path bundle = folder.Path() / "bundle";
    const fs::path outside = folder.Path() / "outside";
};

TEST(InBundle, APathLeadsInsideTheBundleOrNowhere) {
    const Surroundings around;
    // The temporary folder may itself be reached through a link, so results are compared with the
    // resolved root.
    const fs::path root = fs::canonical(around.bundle);
    struct Case {
        const char* path;
        std::optional<fs::path> file;  // relative to the bundle
    };
    // A path inside the bundle need not exist, but a missing one behind linked-folder is refused,
    // since its folder already leads out. Any .. is refused, even in scenes/../scenes/a.json,
    // which would end up inside. Links that stay inside are followed, and the result is the real
    // file: more-scenes/a.json gives scenes/a.json.
    const Case cases[] = {
        {"scenes/a.json", "scenes/a.json"},
        {"./scenes/a.json", "scenes/a.json"},
        {"scenes/missing.json", "scenes/missing.json"},
        {"scenes/alias.json", "scenes/a.json"},
        {"more-scenes/a.json", "scenes/a.json"},
        {"", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"../outside/secret.json", std::nullopt},
        {"scenes/../../outside/secret.json", std::nullopt},
        {"scenes/../scenes/a.json", std::nullopt},
        {"scenes/linked.json", std::nullopt},
        {"scenes/climbing.json", std::nullopt},
        {"linked-folder/secret.json", std::nullopt},
        {"linked-folder/missing.json", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto file = InBundle(around.bundle, c.path);
        if (c.file) {
            ASSERT_TRUE(file);
            EXPECT_EQ(*file, root / *c.file);
        } else {
            EXPECT_FALSE(file) << file->string();
        }
    }
}

// The root is resolved before anything is compared with it. Otherwise each file of a bundle opened
// through a link would seem to lie outside.
TEST(InBundle, ABundleReachedThroughALinkIsItsOwnRoot) {
    const Surroundings around;
    const fs::path link = around.folder.Path() / "link-to-bundle";
    fs::create_directory_symlink(around.bundle, link);
    EXPECT_EQ(InBundle(link, "scenes/a.json"), fs::canonical(around.bundle) / "scenes/a.json");
    EXPECT_FALSE(InBundle(link, "scenes/linked.json"));
    // A name the file system cannot look at opens no more than it resolves.
    const std::string tooLong(300, 'x');
    // File systems commonly allow 255 bytes for a name, so looking up 300 fails. The path is then
    // returned under the root as it was given.
    EXPECT_EQ(InBundle(link, tooLong), fs::canonical(around.bundle) / tooLong);
}

TEST(ReadFileBytes, ReadsARegularFileWithinItsLimitAndNothingElse) {
    test::TempFolder folder;
    const fs::path path = folder.Path() / "file";
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
        std::uintmax_t limit;
        std::string result;  // the bytes, or the error
    };
    // The limit itself is allowed: four bytes pass a limit of 4, five do not. An empty file is a
    // success with no bytes, unlike a missing one. Opening a pipe that has no writer would
    // normally block, so that case also checks that the call returns.
    const Case cases[] = {
        {"a small file", [](const fs::path& p) { test::WriteFile(p, "abc"); }, 16, "abc"},
        {"an empty file", [](const fs::path& p) { test::WriteFile(p, ""); }, 16, ""},
        {"a file of the limit", [](const fs::path& p) { test::WriteFile(p, "0123"); }, 4, "0123"},
        {"a byte over the limit", [](const fs::path& p) { test::WriteFile(p, "01234"); }, 4,
         "cannot be read (larger than 4 bytes)"},
        {"64 GB of nothing",
         [](const fs::path& p) { test::WriteSparse(p, std::uintmax_t{64} << 30); }, Megabytes(8),
         "cannot be read (larger than 8 MB)"},
        {"missing", [](const fs::path&) {}, 16, "cannot be read (No such file or directory)"},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }, 16,
         "cannot be read (not a file)"},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, 16,
         "cannot be read (not a file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // All cases share one path, so what the last one made, be it a file, a folder or a pipe,
        // has to go first. Having nothing to remove is fine.
        fs::remove_all(path, ignored);
        c.make(path);
        const Result<std::string> read = ReadFileBytes(path, c.limit);
        // Bytes and error are compared as one string, so an unexpected error shows its text in the
        // failure.
        EXPECT_EQ(read ? *read : read.Error(), c.result);
    }
}

}  // namespace
}  // namespace arbook
