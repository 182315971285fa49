/*
 * Checks when a SettingsStore passes its values to its backend and what it reports on the way. The
 * backend is kept in memory, counts saves and can be told to fail them, so no files are involved.
 * Changes stay pending in the store until a save succeeds: Flush writes only if something is
 * pending, while Save writes regardless. Failures go to the logger, and completed operations to
 * the transcript under the current frame number.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Transcript.h"
#include "engine/settings/MemorySettings.h"
#include "engine/settings/SettingsStore.h"
#include "tests/support/RecordingLogger.h"

namespace arbook {
namespace {

using test::RecordingLogger;

TEST(SettingsStoreTest, ReadsWhatTheBackendHeld) {
    MemorySettings backend({{u"स्तर", 4}});
    RecordingLogger log;
    Transcript transcript;
    SettingsStore store(backend, log, transcript);

    EXPECT_TRUE(store.HasKey(u"स्तर"));
    // The second argument, -1, differs from the stored 4, so the result tells a found key from a
    // missing one.
    EXPECT_EQ(store.GetInt(u"स्तर", -1), 4);
    EXPECT_FALSE(store.HasKey(u"सितारे"));
    EXPECT_EQ(store.GetInt(u"सितारे", -1), -1);
}

TEST(SettingsStoreTest, ReportsEachOperationOnTheTranscript) {
    MemorySettings backend;
    RecordingLogger log;
    std::ostringstream out;
    Transcript transcript(&out);
    SettingsStore store(backend, log, transcript);

    transcript.SetFrame(3);
    store.SetInt(u"स्तर", -5);
    transcript.SetFrame(4);
    store.Save();
    store.DeleteAll();
    // The delete-all is still pending, so this flush writes. With the explicit save that makes the
    // two saves counted at the end.
    store.Flush();
    store.Flush();  // clean by now: writes and reports nothing

    EXPECT_EQ(out.str(),
              "3 settings set स्तर -5\n"
              "4 settings save\n"
              "4 settings delete-all\n"
              "4 settings flush\n");
    EXPECT_EQ(backend.SaveCount(), 2);
}

TEST(SettingsStoreTest, AFlushIsReportedOnlyWhenItWrote) {
    MemorySettings backend;
    RecordingLogger log;
    std::ostringstream out;
    Transcript transcript(&out);
    SettingsStore store(backend, log, transcript);

    store.SetInt(u"a", 1);
    backend.SetFailSaves(true);
    // The failed flush logs one error, adds no transcript line and keeps the change pending. That
    // is why the next flush, with saves working again, still has something to write.
    store.Flush();
    backend.SetFailSaves(false);
    store.Flush();

    EXPECT_EQ(out.str(), "0 settings set a 1\n0 settings flush\n");
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(SettingsStoreTest, SavesHandTheBackendTheCurrentValues) {
    MemorySettings backend({{u"old", 1}});
    RecordingLogger log;
    Transcript transcript;
    SettingsStore store(backend, log, transcript);

    store.DeleteAll();
    // The backend started with old = 1. After the deletion and two sets of the same key, one flush
    // must hand over just the last value.
    store.SetInt(u"a", 2);
    store.SetInt(u"a", 3);
    store.Flush();

    EXPECT_EQ(backend.Values(), (SettingsMap{{u"a", 3}}));
}

// Scripts of store calls, with "fail"/"ok" switching the backend's saves off and on.
struct FlushCase {
    const char* script;
    // Counts attempts, failed ones included: in "fail set flush ok flush flush" the first flush
    // fails, the second writes and the third finds nothing pending, which makes 2.
    int saves;
    // One error per failed attempt. In "fail save ok flush" nothing was changed, so the failed
    // save leaves nothing pending and the flush adds no second attempt.
    int errors;
};

class SettingsStoreFlushTest : public ::testing::TestWithParam<FlushCase> {};

TEST_P(SettingsStoreFlushTest, WritesOnlyWhatIsPending) {
    MemorySettings backend;
    RecordingLogger log;
    Transcript transcript;
    SettingsStore store(backend, log, transcript);

    std::istringstream words(GetParam().script);
    // Runs the steps in order on one store. A misspelt word ends the test as a failure instead of
    // being skipped.
    for (std::string word; words >> word;) {
        if (word == "set")
            store.SetInt(u"k", 1);
        else if (word == "delete")
            store.DeleteAll();
        else if (word == "save")
            store.Save();
        else if (word == "flush")
            store.Flush();
        else if (word == "fail")
            backend.SetFailSaves(true);
        else if (word == "ok")
            backend.SetFailSaves(false);
        else
            FAIL() << "unknown step " << word;
    }

    EXPECT_EQ(backend.SaveCount(), GetParam().saves);
    EXPECT_EQ(log.errors.size(), static_cast<std::size_t>(GetParam().errors));
}

INSTANTIATE_TEST_SUITE_P(Scripts, SettingsStoreFlushTest,
                         ::testing::Values(FlushCase{"flush", 0, 0},
                                           FlushCase{"set flush flush", 1, 0},
                                           FlushCase{"delete flush", 1, 0},
                                           FlushCase{"save save", 2, 0},
                                           FlushCase{"set save flush", 1, 0},
                                           FlushCase{"fail set flush ok flush flush", 2, 1},
                                           FlushCase{"fail set save ok flush", 2, 1},
                                           FlushCase{"fail save ok flush", 1, 1}),
                         [](const auto& param) {
                             // Test names may not contain spaces, so "set save flush" becomes
                             // set_save_flush. Two equal scripts would give clashing names.
                             std::string name = param.param.script;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace arbook
