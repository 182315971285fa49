// The browser edition's data folder (WebFiles) under the engine's settings file and outbox, with
// IndexedDB standing in as the changes the page is handed: what was saved is there at the next
// visit, a tab closed at any change of a save leaves the old settings or the new ones whole, and
// a script run's folder reaches no database.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "backends/web/WebFiles.h"
#include "engine/http/Outbox.h"
#include "engine/settings/SettingsFile.h"
#include "tests/backends/web/FakePage.h"
#include "tests/support/RecordingLogger.h"

namespace arbook {
namespace {

using test::Committed;
using test::PreloadInto;
using test::RecordingLogger;

const char* const kData = "/data";

// The settings of save number n: three keys that must always agree.
SettingsMap Saved(int n) {
    return {{u"a", n}, {u"b", n}, {u"c", n}};
}

// The page's data folder as it starts: the records read back, the folder made when it is new.
struct Visit {
    explicit Visit(const std::vector<test::Record>& records) {
        PreloadInto(files, records);
        files.MakeFolder(kData);
    }
    WebFiles files{true};
    SettingsFile settings{kData, files};
};

class WebFilesTest : public testing::Test {
  protected:
    void SetUp() override { test::ResetPage(); }
    void TearDown() override { test::ResetPage(); }
};

TEST_F(WebFilesTest, WhatWasSavedIsThereAtTheNextVisit) {
    RecordingLogger log;
    {
        Visit first({});
        ASSERT_TRUE(first.settings.Save(Saved(1), log));
        ASSERT_TRUE(first.settings.Save(Saved(2), log));
        Outbox outbox(std::string(kData) + "/outbox", first.files);
        WaitingPost post;
        post.url = "http://127.0.0.1:9/register";
        post.body = "name=%E0%A4%AA";
        ASSERT_TRUE(outbox.Add(post));
    }
    Visit next(Committed());
    EXPECT_EQ(next.settings.Load(log), Saved(2));
    Outbox outbox(std::string(kData) + "/outbox", next.files);
    const auto posts = outbox.Load();
    ASSERT_TRUE(posts);
    ASSERT_EQ((*posts).size(), 1u);
    EXPECT_EQ((*posts)[0].body, "name=%E0%A4%AA");
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(WebFilesTest, ATabClosedAtAnyChangeOfASaveLeavesTheOldOrTheNewSettings) {
    RecordingLogger log;
    Visit visit({});
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(visit.settings.Save(Saved(n), log));
    const std::size_t before = test::StoreChanges();
    ASSERT_TRUE(visit.settings.Save(Saved(4), log));
    const std::size_t after = test::StoreChanges();
    ASSERT_GT(after, before) << "the save handed the page nothing";
    int fresh = 0;
    for (std::size_t changes = before; changes <= after; ++changes) {
        SCOPED_TRACE("closed after " + std::to_string(changes - before) + " of " +
                     std::to_string(after - before) + " changes");
        RecordingLogger reading;
        Visit next(Committed(changes));
        const SettingsMap values = next.settings.Load(reading);
        EXPECT_TRUE(reading.errors.empty()) << reading.errors.front();
        EXPECT_TRUE(values == Saved(3) || values == Saved(4)) << "a mix, or nothing";
        if (values == Saved(4)) ++fresh;
        if (changes == after) {
            EXPECT_EQ(values, Saved(4));
        }
    }
    EXPECT_GT(fresh, 0);
}

TEST_F(WebFilesTest, AScriptRunsFolderReachesNoDatabase) {
    RecordingLogger log;
    WebFiles files(false);
    ASSERT_EQ(files.MakeFolder(kData), 0);
    SettingsFile settings(kData, files);
    ASSERT_TRUE(settings.Save(Saved(1), log));
    EXPECT_EQ(settings.Load(log), Saved(1));
    EXPECT_TRUE(test::PageCalls().empty());
}

// The records come from IndexedDB in any order: a file's folders are there before their own
// records are read, and a record's path is one path however it was spelled.
TEST_F(WebFilesTest, RecordsReadInAnyOrderMakeOneTree) {
    WebFiles files(true);
    files.Preload("/data/outbox/1.post", "x", false);
    files.Preload("/data//outbox/../settings.json", "{}", false);
    files.Preload("/data/outbox", "", true);
    std::vector<std::string> names;
    ASSERT_EQ(files.ListFolder("/data", names), 0);
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"outbox", "settings.json"}));
    ASSERT_EQ(files.ListFolder("/data/outbox/", names), 0);
    EXPECT_EQ(names, std::vector<std::string>{"1.post"});
    std::string bytes;
    EXPECT_EQ(files.Read("/data/settings.json", bytes, 100), 0);
    EXPECT_EQ(bytes, "{}");
    EXPECT_TRUE(test::PageCalls().empty()) << "reading the records back wrote them again";
}

}  // namespace
}  // namespace arbook
