// The outbox's files: what a post file must hold, and a power cut at any moment of keeping,
// updating or removing a post, on a disk that then loses what was never synced.

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <random>

#include "engine/http/Outbox.h"
#include "tests/support/BadInput.h"
#include "tests/support/PowerLossDisk.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

// A body as a form sends it, with a name in it that no problem line may repeat.
const WaitingPost kPost{
    {}, "https://forms.example/formResponse", "entry.1=Kamala+Devi", 1700000000, 2};

TEST(OutboxFile, APostReadsBackAsItWasWritten) {
    for (const WaitingPost& post :
         {kPost, WaitingPost{{}, "http://127.0.0.1:8765/f", "", 0, 0},
          WaitingPost{
              {}, "https://a.example/", "entry.2=%E0%A4%95&entry.2=", INT64_MAX, INT_MAX}}) {
        SCOPED_TRACE(post.url);
        const auto read = ReadPost(WritePost(post));
        ASSERT_TRUE(read) << read.Error();
        EXPECT_TRUE(read.Errors().empty());
        EXPECT_EQ(read->url, post.url);
        EXPECT_EQ(read->body, post.body);
        EXPECT_EQ(read->queued, post.queued);
        EXPECT_EQ(read->attempts, post.attempts);
        EXPECT_EQ(read->file, "");
    }
}

TEST(OutboxFile, BytesThatHoldNoPostSayWhyWithoutQuotingTheBody) {
    const std::string good = WritePost(kPost);
    struct Case {
        const char* name;
        std::string bytes;
        std::string problem;  // how the reason begins
    };
    const Case cases[] = {
        {"empty", "", "the file is empty"},
        {"zeros", test::Zeros(), "the file holds only zero bytes"},
        {"cut short", test::Truncated(good), "parse error at line"},
        {"not UTF-8", R"({"url": "x", "body": ")" + std::string(test::kNotUtf8) + "\"}",
         "parse error at line"},
        {"nested without end", test::DeepOpen(), "parse error at line"},
        {"a list", "[1, 2]", "the top level is a JSON array, not an object"},
        {"no address", R"({"body": "entry.1=Kamala", "queued": 1, "attempts": 0})",
         "\"url\" is missing"},
        {"an empty address", R"({"url": "", "body": "", "queued": 1, "attempts": 0})",
         "\"url\" is empty"},
        {"an address that is a number", R"({"url": 7, "body": "", "queued": 1, "attempts": 0})",
         "\"url\" is not text"},
        {"an address with a line break",
         R"({"url": "http://a/\n0 quit", "body": "", "queued": 1, "attempts": 0})",
         "\"url\" holds a character that is never sent"},
        {"a body with a space",
         R"({"url": "http://a/", "body": "entry.1=Kamala Devi", "queued": 1, "attempts": 0})",
         "\"body\" holds a character that is never sent"},
        {"no body", R"({"url": "http://a/", "queued": 1, "attempts": 0})", "\"body\" is missing"},
        {"a negative time", R"({"url": "http://a/", "body": "", "queued": -1, "attempts": 0})",
         "\"queued\" is out of range"},
        {"attempts past an int",
         R"({"url": "http://a/", "body": "", "queued": 1, "attempts": 2147483648})",
         "\"attempts\" is out of range"},
        {"attempts as a fraction",
         R"({"url": "http://a/", "body": "", "queued": 1, "attempts": 1.5})",
         "\"attempts\" is not a whole number"},
        {"a time as text", R"({"url": "http://a/", "body": "", "queued": "now", "attempts": 0})",
         "\"queued\" is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = ReadPost(c.bytes);
        EXPECT_FALSE(read);
        ASSERT_EQ(read.Errors().size(), 1u);
        const std::string problem = read.Error();
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
        EXPECT_EQ(problem.find("Kamala"), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    }
}

// A load reads every post past a file that holds none; only a folder it cannot list leaves it
// without posts, and a folder that is not there holds none.
TEST(OutboxFile, ALoadReadsPastABrokenFileButNotPastAFolderItCannotList) {
    const fs::path root = "/disk";
    const fs::path folder = root / "outbox";
    test::PowerLossDisk disk(root);
    Outbox outbox(folder, disk);
    const auto missing = outbox.Load(true);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->empty());
    EXPECT_EQ(missing.Errors(), std::vector<std::string>{});

    WaitingPost post = kPost;
    ASSERT_EQ(outbox.Add(post).Errors(), std::vector<std::string>{});
    const fs::path broken = folder / "broken.post";
    int handle = 0;
    ASSERT_EQ(disk.Create(broken, handle), 0);
    ASSERT_EQ(disk.Write(handle, "{\"url\": "), 0);
    ASSERT_EQ(disk.Close(handle), 0);
    const auto past = outbox.Load(true);
    ASSERT_TRUE(past);
    ASSERT_EQ(past->size(), 1u);
    EXPECT_EQ(past->front().file, post.file);
    ASSERT_EQ(past.Errors().size(), 1u);
    EXPECT_EQ(past.Error().rfind("outbox: " + broken.string() + " is not a waiting post (parse", 0),
              0u)
        << past.Error();

    const fs::path file = folder / post.file;
    const auto unlisted = Outbox(file, disk).Load(true);
    EXPECT_FALSE(unlisted);
    EXPECT_EQ(unlisted.Errors(), std::vector<std::string>{"outbox: could not list " +
                                                          file.string() + " (Not a directory)"});
}

// A post file is a few hundred bytes; one over 1 MB is set aside unread, as a broken one is, and
// the outbox writes none that its next load would set aside, however many attempts it counts.
TEST(OutboxFile, AFileOverItsLimitIsSetAsideUnreadAndNoneIsWrittenOverIt) {
    const fs::path root = "/disk";
    const fs::path folder = root / "outbox";
    test::PowerLossDisk disk(root);
    Outbox outbox(folder, disk);
    WaitingPost good = kPost;
    ASSERT_EQ(outbox.Add(good).Errors(), std::vector<std::string>{});

    // A well-formed post but for its length, as another program might leave one.
    const std::string large =
        WritePost({{}, kPost.url, "entry.1=" + std::string(std::size_t{1} << 20, 'x'), 1, 0});
    const fs::path big = folder / "big.post";
    int handle = 0;
    ASSERT_EQ(disk.Create(big, handle), 0);
    ASSERT_EQ(disk.Write(handle, large), 0);
    ASSERT_EQ(disk.Close(handle), 0);
    const auto loaded = outbox.Load();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 1u);
    EXPECT_EQ(loaded->front().file, good.file);
    ASSERT_EQ(loaded.Errors().size(), 1u);
    const std::string line = loaded.Error();
    EXPECT_EQ(line.rfind("outbox: " + big.string() +
                             " is not a waiting post (it is larger than 1 MB); set aside as " +
                             big.string() + ".broken-",
                         0),
              0u)
        << line;
    EXPECT_EQ(disk.Look(big), ENOENT);
    const fs::path aside(line.substr(line.rfind(' ') + 1));
    std::string kept;
    ASSERT_EQ(disk.Read(aside, kept, SIZE_MAX), 0);
    EXPECT_EQ(kept, large);

    // The largest post kept still reads back once its count of attempts is the widest there is.
    const std::size_t overhead = WritePost({{}, kPost.url, "", INT64_MAX, 0}).size();
    WaitingPost largest{
        {}, kPost.url, std::string((std::size_t{1} << 20) - overhead - 10, 'x'), INT64_MAX, 0};
    ASSERT_EQ(outbox.Add(largest).Errors(), std::vector<std::string>{});
    largest.attempts = INT_MAX;
    ASSERT_EQ(outbox.Update(largest).Errors(), std::vector<std::string>{});
    const auto widest = outbox.Load(true);
    EXPECT_EQ(widest.Errors(), std::vector<std::string>{});
    ASSERT_TRUE(widest);
    EXPECT_EQ(widest->size(), 2u);

    const std::size_t files = disk.List(folder).size();
    WaitingPost over{{}, kPost.url, largest.body + 'x', INT64_MAX, 0};
    EXPECT_EQ(outbox.Add(over).Errors(),
              std::vector<std::string>{"outbox: a post of " + std::to_string(over.body.size()) +
                                       " bytes is larger than the outbox keeps (1 MB)"});
    EXPECT_EQ(over.file, "");
    EXPECT_EQ(disk.List(folder).size(), files);
}

// How a post came out of a power cut; anything but these fails its test.
struct Outcomes {
    int before = 0;
    int after = 0;
};

// After the cut the outbox holds the post as it was before the operation or as the operation left
// it, whole, and no file it cannot read; `finished` rules out the first.
template <class Before, class After>
void ExpectBeforeOrAfter(const Result<std::vector<WaitingPost>>& loaded, bool finished,
                         Before before, After after, Outcomes& outcomes) {
    ASSERT_TRUE(loaded.Errors().empty()) << "a broken file: " << loaded.Error();
    ASSERT_TRUE(loaded);
    const std::vector<WaitingPost>& posts = *loaded;
    ASSERT_LE(posts.size(), 1u);
    if (after(posts)) {
        ++outcomes.after;
        return;
    }
    ASSERT_TRUE(before(posts)) << "neither the post before nor after";
    ASSERT_FALSE(finished) << "a finished operation was lost";
    ++outcomes.before;
}

TEST(OutboxFile, APowerCutLeavesEachPostAsItWasOrAsItBecameNeverBroken) {
    const fs::path root = "/disk";
    const fs::path folder = root / "home/arbook/outbox";
    const auto none = [](const std::vector<WaitingPost>& posts) { return posts.empty(); };
    const auto whole = [](int attempts) {
        return [attempts](const std::vector<WaitingPost>& posts) {
            return posts.size() == 1 && posts[0].url == kPost.url && posts[0].body == kPost.body &&
                   posts[0].queued == kPost.queued && posts[0].attempts == attempts;
        };
    };
    std::mt19937 random(20240612u);
    const char* const kWrites[] = {"keeping a new post", "counting its next attempt",
                                   "removing it once it arrived"};
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE("operation " + std::to_string(step));
        Outcomes outcomes;
        for (int round = 0; round < 1000; ++round) {
            SCOPED_TRACE("power cut " + std::to_string(round + 1));
            test::PowerLossDisk disk(root);
            Outbox outbox(folder, disk);
            WaitingPost post = kPost;
            if (step > 0) {
                ASSERT_EQ(outbox.Add(post).Errors(), std::vector<std::string>{});
            }
            // Keeping the first post makes its folders too, about 17 file operations; the
            // others make 6 at most.
            disk.CutPowerAfter(std::uniform_int_distribution<int>(0, step == 0 ? 20 : 8)(random));
            bool finished = false;
            if (step == 0) {
                finished = bool(outbox.Add(post));
            } else if (step == 1) {
                ++post.attempts;
                finished = bool(outbox.Update(post));
            } else {
                finished = bool(outbox.Remove(post));
            }
            disk.PowerLoss(random);

            const auto loaded = Outbox(folder, disk).Load();
            if (step == 0)
                ExpectBeforeOrAfter(loaded, finished, none, whole(kPost.attempts), outcomes);
            else if (step == 1)
                ExpectBeforeOrAfter(loaded, finished, whole(kPost.attempts),
                                    whole(kPost.attempts + 1), outcomes);
            else
                ExpectBeforeOrAfter(loaded, finished, whole(kPost.attempts), none, outcomes);
            if (HasFatalFailure()) return;
            // What an interrupted write left is gone after the load.
            for (const fs::path& name : disk.List(folder))
                EXPECT_FALSE(name.string().ends_with(".tmp")) << name;
        }
        EXPECT_GT(outcomes.before, 0);
        EXPECT_GT(outcomes.after, 0);
        std::printf("1000 power cuts %s: %d as before, %d as after, 0 broken, 0 lost\n",
                    kWrites[step], outcomes.before, outcomes.after);
    }
}

}  // namespace
}  // namespace arbook
