// The browser edition's web requests (WebHttp) with the page's fetch standing in as the calls it
// is handed: a form post is in the outbox's records before the page is asked to send it, leaves
// them only on a 2xx answer, and goes out again at once when the browser is online again.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "backends/web/WebFiles.h"
#include "backends/web/WebHttp.h"
#include "engine/http/Outbox.h"
#include "tests/backends/web/FakePage.h"
#include "tests/support/RecordingLogger.h"

namespace arbook {
namespace {

using test::PageCall;
using test::PageCalls;
using test::RecordingLogger;

const char* const kOutbox = "/data/outbox";
const char* const kEndpoint = "http://127.0.0.1:9/register";

// The posts that IndexedDB holds after every change so far, as the next visit reads them.
std::vector<WaitingPost> KeptAtNextVisit() {
    WebFiles files(false);
    test::PreloadInto(files, test::Committed());
    auto posts = Outbox(kOutbox, files).Load(true);
    return posts ? *posts : std::vector<WaitingPost>{};
}

// The posts the page was asked to send, in order.
std::vector<PageCall> Sent() {
    std::vector<PageCall> sent;
    std::ranges::copy_if(PageCalls(), std::back_inserter(sent),
                         [](const PageCall& call) { return call.kind == PageCall::Kind::kPost; });
    return sent;
}

class WebHttpTest : public testing::Test {
  protected:
    void SetUp() override {
        test::ResetPage();
        files.MakeFolder("/data");
        files.MakeFolder(kOutbox);
    }
    void TearDown() override { test::ResetPage(); }

    WebFiles files{true};
    Outbox outbox{kOutbox, files};
    Transcript transcript;
    RecordingLogger log;
};

TEST_F(WebHttpTest, APostIsKeptBeforeThePageSendsItAndLeavesOnlyWhenTaken) {
    WebHttp http(transcript, &outbox, log);
    const auto request = http.PostForm(kEndpoint, {{u"name", u"प्रिया"}});
    const auto calls = PageCalls();
    const auto post = std::ranges::find(calls, PageCall::Kind::kPost, &PageCall::kind);
    ASSERT_NE(post, calls.end());
    EXPECT_EQ(post->path, kEndpoint);
    // Every change before the post is the page's to commit first: the record is among them.
    const auto keptBefore = std::any_of(calls.begin(), post, [&](const PageCall& call) {
        return call.Stores() && (call.to.empty() ? call.path : call.to).ends_with(".post") &&
               call.bytes.find(post->bytes) != std::string::npos;
    });
    EXPECT_TRUE(keptBefore) << "the post went before its record";
    ASSERT_EQ(KeptAtNextVisit().size(), 1u);

    http.Answered(post->id, 500, "");
    http.DeliverCompleted();
    ASSERT_TRUE(request->Done());
    EXPECT_EQ(request->Status(), 500);
    EXPECT_EQ(KeptAtNextVisit().size(), 1u) << "a refused post was dropped";

    http.Online();
    http.DeliverCompleted();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u) << "online again, the kept post did not go at once";
    EXPECT_EQ(sent[1].bytes, sent[0].bytes);
    http.Answered(sent[1].id, 204, "");
    http.DeliverCompleted();
    EXPECT_TRUE(KeptAtNextVisit().empty()) << "a delivered post stayed in the outbox";
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(WebHttpTest, APostOnItsWayWhenThePageGoesIsSentAtTheNextVisit) {
    const FormFields fields = {{u"city", u"पुणे"}};
    {
        WebHttp http(transcript, &outbox, log);
        http.PostForm(kEndpoint, fields);
        http.Finish();
    }
    const auto records = test::Committed();
    ASSERT_EQ(KeptAtNextVisit().size(), 1u);
    test::ResetPage();
    WebFiles next(true);
    test::PreloadInto(next, records);
    Outbox nextOutbox(kOutbox, next);
    WebHttp http(transcript, &nextOutbox, log);
    http.DeliverCompleted();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << "the kept post did not go out at the next visit's first frame";
    EXPECT_EQ(sent[0].path, kEndpoint);
    EXPECT_EQ(sent[0].bytes, EncodeForm(fields));
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

}  // namespace
}  // namespace arbook
