#pragma once
// The form posts that no server has taken yet: one file a post, NAME.post, in the outbox folder of
// the data folder. A post is written there, as durably as the stored settings, before it is sent,
// and removed once a server answers it with a 2xx status; what is left is sent again later, at the
// next launches too. A post thus arrives at least once: a retry after an answer that was lost on
// its way back delivers it twice.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "engine/settings/FileLayer.h"

namespace arbook {

struct WaitingPost {
    std::string file;         // its file's name in the outbox folder; empty until it is kept
    std::string url;          // where it goes
    std::string body;         // form-encoded, byte for byte as it is sent
    std::int64_t queued = 0;  // when the app posted it: seconds since 1970, UTC
    int attempts = 0;         // sends begun
};

// The clock of `queued`: now.
std::int64_t SecondsSince1970();

// The post in a post file's bytes, or one line saying why they hold none. The line never quotes
// the file: the body is what a user typed.
Result<WaitingPost> ReadPost(const std::string& bytes);
// A post file's bytes (the file name is not in them).
std::string WritePost(const WaitingPost& post);

// Every operation that fails says why in one line for the log.
class Outbox {
  public:
    // The file operations go through `files`; tests put a disk of their own there.
    Outbox(std::filesystem::path folder, FileLayer& files);

    const std::filesystem::path& Folder() const { return folder_; }

    // Every post waiting, oldest first, with an error line for each file that holds no post (the
    // others are read all the same); none when the folder cannot be listed, and none waits in a
    // folder that is not there. A file over 1 MB holds none, unread. Unless only `looking`, a
    // file that holds no post is set aside as NAME.broken-YYYYMMDD-HHMMSS, never deleted, and
    // what an interrupted write left (NAME.post.tmp) is removed.
    Result<std::vector<WaitingPost>> Load(bool looking = false);
    // Keeps a new post under a name nothing has, which it sets in `post.file`; refuses one whose
    // file would be over 1 MB, which no load would read.
    Result<void> Add(WaitingPost& post);
    // Writes a kept post's file again, with its new count of attempts.
    Result<void> Update(const WaitingPost& post);
    // The post arrived: its file goes.
    Result<void> Remove(const WaitingPost& post);

  private:
    std::filesystem::path folder_;
    FileLayer& files_;
    unsigned sequence_ = 0;
};

}  // namespace arbook
