// `arbook outbox` listing what waits, and whole headless runs that post: a quit right after a post
// to a slow server, and an offline run whose post goes out with the next run on the network.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "app/Commands.h"
#include "backends/posix/PosixFiles.h"
#include "engine/http/Outbox.h"
#include "tests/backends/LoopbackServer.h"
#include "tests/support/BadInput.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every test that lists posts with this clock passes it to ListOutbox as the present time, so the
// ages and dates in the expected text don't depend on the machine's clock.
constexpr std::int64_t kNow = 1714557600;  // 2024-05-01 10:00:00 UTC
// Nothing has to listen here: the tests that use this address only list posts and never start a
// run.
const std::string kUrl = "http://127.0.0.1:8765/formResponse";

// The registration form filled in and sent; the script ends in the frame of the post.
constexpr const char* kRegistration =
    "frames 1\n"
    "click Canvas/ConsentPanel/ExploreButton\n"
    "type Canvas/LoginPanel/Name Kamala\n"
    "type Canvas/LoginPanel/City Pune\n"
    "type Canvas/LoginPanel/MobileNumber 9876543210\n"
    "click Canvas/LoginPanel/ProceedButton\n";
// The fields go out as name, mobile number, city, though the script types the city before the
// number, so the body follows the form's order and not the typing order.
constexpr std::string_view kRegistrationBody =
    "entry.1727867207=Kamala&entry.366137117=9876543210&entry.1220370527=Pune";

// Options for a headless run on the real built content but with its own data folder, so runs given
// the same folder share one outbox. The setting points the registration post at the test's server,
// and `offline` decides whether that post may leave during the run.
RunOptions Options(const fs::path& data, const std::string& endpoint, bool offline) {
    RunOptions options;
    options.content = ARBOOK_CONTENT_DIR;
    options.data = data;
    options.seed = 1;
    options.settings = {"registration-endpoint=" + endpoint};
    options.offline = offline;
    return options;
}

// Loads what still waits after a run. A load error is recorded with EXPECT, because ASSERT needs a
// function returning void; if there is no value either, the caller gets an empty list, but the
// test has already failed by then and can't pass as "nothing waits".
std::vector<WaitingPost> Kept(const fs::path& data) {
    auto posts = Outbox(OutboxFolder(data), SystemFiles()).Load(true);
    EXPECT_TRUE(posts.Errors().empty()) << posts.Error();
    return posts ? *std::move(posts) : std::vector<WaitingPost>{};
}

// The ages sit on both sides of each change of unit, and the age shown is the largest whole unit,
// rounded down: 59 s stays seconds, 60 s is "1 min", 3599 s is "59 min", 7200 s is "2 h" and 86400
// s is "1 day". The oldest post, 259205 s back, is "3 days" and dated 09:59:55 on 28 April. Counts
// of 1 take the singular ("1 attempt", "1 byte"), while 0 takes the plural.
TEST(OutboxCommand, ListsEachPostOldestFirstWithItsAgeAttemptsAndSizeButNoBody) {
    test::TempFolder data;
    Outbox outbox(OutboxFolder(data.Path()), SystemFiles());
    struct Post {
        std::int64_t secondsAgo;
        int attempts;
        std::string body;
    };
    // Kept in another order than they were made.
    const Post posts[] = {
        {59, 1, "entry.1=Kamala"},
        {3 * 86400 + 5, 12, "x"},
        {3599, 0, ""},
        {60, 2, "entry.1=Very+good&entry.2=Pune"},
        {86400, 40, "entry.1=a"},
        {7200, 1, "entry.1=ab"},
    };
    for (const Post& post : posts) {
        WaitingPost waiting{{}, kUrl, post.body, kNow - post.secondsAgo, post.attempts};
        // Comparing the error list with an empty one, instead of testing a flag, makes a failure
        // print the messages themselves.
        ASSERT_EQ(outbox.Add(waiting).Errors(), std::vector<std::string>{});
    }
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(ListOutbox(data.Path(), kNow, out, err), 0);
    EXPECT_EQ(out.str(), "2024-04-28 09:59:55 UTC  3 days ago  12 attempts  1 byte  " + kUrl +
                             "\n2024-04-30 10:00:00 UTC  1 day ago  40 attempts  9 bytes  " + kUrl +
                             "\n2024-05-01 08:00:00 UTC  2 h ago  1 attempt  10 bytes  " + kUrl +
                             "\n2024-05-01 09:00:01 UTC  59 min ago  0 attempts  0 bytes  " + kUrl +
                             "\n2024-05-01 09:59:00 UTC  1 min ago  2 attempts  30 bytes  " + kUrl +
                             "\n2024-05-01 09:59:01 UTC  59 s ago  1 attempt  14 bytes  " + kUrl +
                             "\n6 posts wait in " + OutboxFolder(data.Path()).string() +
                             " to be sent: 6 to " + kUrl + "\n");
    EXPECT_EQ(err.str(), "");
}

TEST(OutboxCommand, EndsWithHowManyPostsWaitWhereAndToWhichAddresses) {
    test::TempFolder data;
    const fs::path folder = OutboxFolder(data.Path());
    Outbox outbox(folder, SystemFiles());
    const std::string registration = "https://forms.example/registration/formResponse";
    const std::string feedback = "https://forms.example/feedback/formResponse";
    // Post 0 goes to the registration address and is the newest, as post i is i seconds old.
    // Listed oldest first, it comes last, directly above the summary line.
    for (int i = 0; i < 6; ++i) {
        WaitingPost post{{}, i == 0 ? registration : feedback, "entry.1=a", kNow - i, 1};
        ASSERT_EQ(outbox.Add(post).Errors(), std::vector<std::string>{});
    }
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(ListOutbox(data.Path(), kNow, out, err), 0);
    // Only the tail is compared: the newest post's address and the summary, where the address with
    // 5 posts stands before the one with 1.
    EXPECT_TRUE(out.str().ends_with("  " + registration + "\n6 posts wait in " + folder.string() +
                                    " to be sent: 5 to " + feedback + ", 1 to " + registration +
                                    "\n"))
        << out.str();
}

TEST(OutboxCommand, SaysWhenNothingWaitsAndReportsABrokenFileWithoutMovingIt) {
    test::TempFolder data;
    const fs::path folder = OutboxFolder(data.Path());
    std::ostringstream out;
    std::ostringstream err;
    // With no post added yet, an empty outbox is a normal result: exit code 0 and a single line
    // naming the folder.
    EXPECT_EQ(ListOutbox(data.Path(), kNow, out, err), 0);
    EXPECT_EQ(out.str(), "no post waits in " + folder.string() + "\n");

    WaitingPost post{{}, kUrl, "entry.1=a", kNow, 1};
    ASSERT_EQ(Outbox(folder, SystemFiles()).Add(post).Errors(), std::vector<std::string>{});
    // The text stops after 8 characters, where a value should follow, so the parse error is
    // expected at column 9.
    test::WriteFile(folder / "broken.post", "{\"url\": ");
    // Only `out` is cleared. `err` is carried over, so the check below that it starts with the
    // broken file's message also proves the first listing wrote no error.
    out.str("");
    // One unreadable file turns the exit code to 1 but doesn't hide the good post, which is still
    // listed and counted.
    EXPECT_EQ(ListOutbox(data.Path(), kNow, out, err), 1);
    EXPECT_EQ(out.str(), "2024-05-01 10:00:00 UTC  0 s ago  1 attempt  9 bytes  " + kUrl +
                             "\n1 post waits in " + folder.string() + " to be sent: 1 to " + kUrl +
                             "\n");
    // rfind with position 0 is a "starts with" test. The parser's own wording after the column is
    // left open, and the end of the message is checked separately.
    EXPECT_EQ(err.str().rfind("outbox: " + (folder / "broken.post").string() +
                                  " is not a waiting post (parse error at line 1, column 9",
                              0),
              0u)
        << err.str();
    EXPECT_TRUE(err.str().ends_with("); the next run sets it aside\n")) << err.str();
    // Listing must leave the folder as it is; setting a file aside is left to a run.
    EXPECT_TRUE(fs::exists(folder / "broken.post"));
}

// A post file of 64 GB (a hole, taking no room) is refused from its size, never read into memory:
// `arbook outbox` reports it and lists the others, and a run sets it aside and starts.
TEST(OutboxCommand, AHugeFileIsReportedAndSetAsideUnreadAndTheAppStarts) {
    test::TempFolder data;
    test::LoopbackServer server;
    const fs::path folder = OutboxFolder(data.Path());
    WaitingPost post{{}, server.Url(), "entry.1=a", kNow, 1};
    ASSERT_EQ(Outbox(folder, SystemFiles()).Add(post).Errors(), std::vector<std::string>{});
    const fs::path huge = folder / "20240501-095900-1-1.post";
    // The shift is done in uintmax_t because 64 << 30 is 2^36 bytes, which doesn't fit a 32-bit
    // int.
    test::WriteSparse(huge, std::uintmax_t{64} << 30);
    // The listing and the run must describe the file in the same words; only what follows differs,
    // "the next run sets it aside" against "set aside as".
    const std::string problem =
        "outbox: " + huge.string() + " is not a waiting post (it is larger than 1 MB)";

    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(ListOutbox(data.Path(), kNow, out, err), 1);
    EXPECT_EQ(out.str(), "2024-05-01 10:00:00 UTC  0 s ago  1 attempt  9 bytes  " + server.Url() +
                             "\n1 post waits in " + folder.string() + " to be sent: 1 to " +
                             server.Url() + "\n");
    EXPECT_EQ(err.str(), problem + "; the next run sets it aside\n");
    EXPECT_TRUE(fs::exists(huge));

    // A run that does nothing but start and quit; the good post goes out.
    std::istringstream nothing("");
    std::ostringstream transcript;
    ASSERT_EQ(RunHeadless(Options(data.Path(), server.Url(), false), nothing, transcript), 0);
    // The search stops at ".broken-" because the rest of the new name isn't fixed by this test.
    EXPECT_NE(transcript.str().find(" log error " + problem + "; set aside as " + huge.string() +
                                    ".broken-"),
              std::string::npos)
        << transcript.str();
    // Reaching the first scene shows that the bad file didn't keep the app from starting.
    EXPECT_NE(transcript.str().find("0 scene Onboarding 0\n"), std::string::npos)
        << transcript.str();
    EXPECT_FALSE(fs::exists(huge));
    EXPECT_EQ(server.Count(), 1u);
    // Kept also expects no load errors, so this shows that the file set aside is no longer taken
    // for a post.
    EXPECT_TRUE(Kept(data.Path()).empty());
}

TEST(OutboxCommand, AQuitRightAfterAPostToASlowServerStillDeliversIt) {
    test::TempFolder data;
    // The answer takes 300 ms, while the script ends with the click that posts, so the quit
    // arrives with the request still open.
    test::LoopbackServer slow(200, 300ms);
    std::istringstream script(kRegistration);
    std::ostringstream transcript;
    ASSERT_EQ(RunHeadless(Options(data.Path(), slow.Url(), false), script, transcript), 0);

    ASSERT_EQ(slow.Count(), 1u);
    EXPECT_EQ(slow.Requests()[0].body, kRegistrationBody);
    const std::string text = transcript.str();
    EXPECT_NE(text.find(" http post " + slow.Url() + " " + std::string(kRegistrationBody) + "\n"),
              std::string::npos)
        << text;
    // The answer's line must be the very last of the transcript: the run waited for the server
    // before it ended.
    EXPECT_TRUE(text.ends_with(" http done " + slow.Url() + " 200\n")) << text;
    EXPECT_TRUE(Kept(data.Path()).empty());
}

TEST(OutboxCommand, AnOfflineRunsPostWaitsAndGoesOutWithTheNextRun) {
    test::TempFolder data;
    test::LoopbackServer server;
    {
        std::istringstream script(kRegistration);
        std::ostringstream transcript;
        ASSERT_EQ(RunHeadless(Options(data.Path(), server.Url(), true), script, transcript), 0);
    }
    const auto kept = Kept(data.Path());
    ASSERT_EQ(kept.size(), 1u);
    // The offline run stored the same body that an online run sends, and the server has seen
    // nothing so far.
    EXPECT_EQ(kept[0].body, kRegistrationBody);
    EXPECT_EQ(server.Count(), 0u);
    std::ostringstream out;
    std::ostringstream err;
    // The post carries the time the run gave it, so the listing's clock is set from that: 150 s
    // later reads "2 min ago", rounded down. The 0 attempts show that an offline run doesn't count
    // as a try.
    EXPECT_EQ(ListOutbox(data.Path(), kept[0].queued + 150, out, err), 0);
    EXPECT_NE(
        out.str().find(" UTC  2 min ago  0 attempts  " + std::to_string(kRegistrationBody.size()) +
                       " bytes  " + server.Url() + "\n"),
        std::string::npos)
        << out.str();

    // A run that does nothing but start and quit.
    std::istringstream nothing("");
    std::ostringstream transcript;
    ASSERT_EQ(RunHeadless(Options(data.Path(), server.Url(), false), nothing, transcript), 0);
    ASSERT_EQ(server.Count(), 1u);
    EXPECT_EQ(server.Requests()[0].body, kRegistrationBody);
    // A post left by an earlier run is logged as "http retry", not "http done", and it's the last
    // line because the run waits for it before quitting.
    EXPECT_TRUE(transcript.str().ends_with(" http retry " + server.Url() + " 200\n"))
        << transcript.str();
    EXPECT_TRUE(Kept(data.Path()).empty());
}

}  // namespace
}  // namespace arbook
