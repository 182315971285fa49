#pragma once
// The page as the browser's backends meet it, without a browser: each call the backends make of
// the page (backends/web/PageCalls.h) is kept in order. IndexedDB is the changes handed to the
// page, which a test applies, whole or only the first of them as a tab closed at that moment
// would have committed, and reads back into a new data folder as the next visit's page does.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backends/web/WebFiles.h"

namespace arbook::test {

struct PageCall {
    enum class Kind { kPut, kRename, kRemove, kFolder, kPost, kPicture, kChallenge, kOpen, kToken };
    Kind kind;
    std::string path;   // the record, a request's address, the sign-in's verifier or page
    std::string to;     // a rename's new path
    std::string bytes;  // a record's bytes, or a post's or a token request's body
    std::uint32_t id = 0;
    bool Stores() const { return kind <= Kind::kFolder; }
};

// Every call since the last Reset, in order.
std::vector<PageCall>& PageCalls();
// Forgets the calls; pop-ups open again.
void ResetPage();
// Whether the browser opens the sign-in's pop-up (a blocker refuses it).
void OpenPopUps(bool open);
bool PopUpsOpen();

// How many of the calls so far were changes of IndexedDB.
std::size_t StoreChanges();

// IndexedDB's records after the first `changes` changes (all of them when none is given): a
// record's path and its bytes, or none for a folder.
struct Record {
    std::string path;
    std::optional<std::string> bytes;
};
std::vector<Record> Committed(std::optional<std::size_t> changes = std::nullopt);

// A data folder as the next visit's page gives it the records.
void PreloadInto(WebFiles& files, const std::vector<Record>& records);

}  // namespace arbook::test
