/*
 * Plays the browser page for tests. The extern "C" functions append each call to one shared list,
 * in order, and tests read it back. From its store calls Committed works out the records the page
 * would hold, and PreloadInto feeds such records to a WebFiles. The list and the pop-up switch
 * last for the whole process, so ResetPage has to run between tests that must not see each other's
 * calls.
 */
#include "tests/backends/web/FakePage.h"

#include <algorithm>
#include <map>

#include "backends/web/PageCalls.h"

namespace arbook::test {

std::vector<PageCall>& PageCalls() {
    static std::vector<PageCall> calls;
    return calls;
}

namespace {
bool popUpsOpen = true;
}  // namespace

void ResetPage() {
    PageCalls().clear();
    popUpsOpen = true;
}

void OpenPopUps(bool open) {
    popUpsOpen = open;
}

bool PopUpsOpen() {
    return popUpsOpen;
}

std::size_t StoreChanges() {
    return static_cast<std::size_t>(
        std::ranges::count_if(PageCalls(), [](const PageCall& call) { return call.Stores(); }));
}

// Replays the store calls by path, all of them or only the first `changes`, as if the page had
// stopped there. After a put of a and a rename of a to b, 1 gives a and 2 gives b alone. A record
// without bytes is a folder.
std::vector<Record> Committed(std::optional<std::size_t> changes) {
    std::map<std::string, std::optional<std::string>> records;
    std::size_t applied = 0;
    for (const PageCall& call : PageCalls()) {
        if (!call.Stores()) continue;
        // Checked before the call is applied, so 0 gives no records.
        if (changes && applied == *changes) break;
        ++applied;
        switch (call.kind) {
            case PageCall::Kind::kPut:
                records[call.path] = call.bytes;
                break;
            case PageCall::Kind::kRename:
                // The new record takes its bytes from the call, so the old path need not be
                // present.
                records.erase(call.path);
                records[call.to] = call.bytes;
                break;
            case PageCall::Kind::kRemove:
                records.erase(call.path);
                break;
            case PageCall::Kind::kFolder:
                records[call.path] = std::nullopt;
                break;
            default:
                break;
        }
    }
    std::vector<Record> out;
    for (auto& [path, bytes] : records) out.push_back({path, bytes});
    return out;
}

// A folder goes in with empty bytes and a last argument of true, an empty file with false.
void PreloadInto(WebFiles& files, const std::vector<Record>& records) {
    for (const Record& record : records)
        files.Preload(record.path, record.bytes.value_or(""), !record.bytes.has_value());
}

}  // namespace arbook::test

using arbook::test::PageCall;
using arbook::test::PageCalls;
using arbook::test::PopUpsOpen;

extern "C" {

void arbook_page_store_put(const char* path, const char* bytes, std::size_t length) {
    // Copied by length, so zero bytes inside survive.
    PageCalls().push_back({PageCall::Kind::kPut, path, {}, std::string(bytes, length)});
}

void arbook_page_store_rename(const char* from, const char* to, const char* bytes,
                              std::size_t length) {
    PageCalls().push_back({PageCall::Kind::kRename, from, to, std::string(bytes, length)});
}

void arbook_page_store_remove(const char* path) {
    PageCalls().push_back({PageCall::Kind::kRemove, path, {}, {}});
}

void arbook_page_store_folder(const char* path) {
    PageCalls().push_back({PageCall::Kind::kFolder, path, {}, {}});
}

void arbook_page_post(std::uint32_t id, const char* url, const char* body, std::size_t length) {
    PageCalls().push_back({PageCall::Kind::kPost, url, {}, std::string(body, length), id});
}

void arbook_page_sign_in_challenge(const char* verifier) {
    PageCalls().push_back({PageCall::Kind::kChallenge, verifier, {}, {}});
}

int arbook_page_sign_in_open(const char* address) {
    // The attempt is recorded even when pop-ups are blocked; only the answer differs.
    PageCalls().push_back({PageCall::Kind::kOpen, address, {}, {}});
    return PopUpsOpen() ? 1 : 0;
}

void arbook_page_sign_in_token(const char* endpoint, const char* body, std::size_t length) {
    PageCalls().push_back({PageCall::Kind::kToken, endpoint, {}, std::string(body, length)});
}

void arbook_page_get_picture(std::uint32_t id, const char* url, std::uint32_t) {
    PageCalls().push_back({PageCall::Kind::kPicture, url, {}, {}, id});
}
}
