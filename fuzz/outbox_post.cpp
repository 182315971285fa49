// A form post waiting in the outbox (DATA/outbox/NAME.post), loaded as at start. Whatever the file
// holds, it is either a post that can go out as it is or set aside whole with one error, never
// lost, and loading writes no file.

#include <fstream>
#include <iterator>

#include "engine/http/Outbox.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/CountingFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    namespace fs = std::filesystem;
    const fs::path folder = Scratch() / "outbox";
    // A file that an earlier input left here under its set-aside name would break the count of one
    // file below.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string_view bytes = Bytes(data, size);
    const fs::path file = folder / "20240501-100000-1-1.post";
    WriteBytes(file, bytes);

    test::CountingFiles files;
    // A refused file does not fail the load: the result still holds a list, and the refusal stands
    // beside it in Errors().
    const Result<std::vector<WaitingPost>> loaded = Outbox(folder, files).Load();
    Require(bool(loaded), "a folder that lists reads as none");
    Require(files.Creates() == 0 && files.Syncs() == 0, "loading the outbox writes a file");
    const std::vector<WaitingPost>& posts = *loaded;
    const std::vector<std::string>& problems = loaded.Errors();
    // The sum also makes the indexing below valid. With a post there is no problem, and without
    // one there is exactly one, so problems[0] exists.
    Require(posts.size() + problems.size() == 1, "a file is not one post or one problem");
    RequireErrorLines(problems, "outbox: " + file.string() + " is not a waiting post (");
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path());
    Require(names.size() == 1, "a load leaves other than one file in the folder");
    if (!posts.empty()) {
        const WaitingPost& post = posts[0];
        Require(names[0] == file, "a read post was moved");
        Require(!post.url.empty() && post.queued >= 0 && post.attempts >= 0,
                "a post reads with no address, or negative numbers");
        // Spaces and control bytes fail the first comparison. Bytes from 0x80 up fail one of the
        // two however char is signed: 0xE9 is -23 or 233.
        for (const std::string* text : {&post.url, &post.body})
            for (const char c : *text)
                Require(c > ' ' && c < 0x7F, "a post would send a byte no form body holds");
        const auto again = ReadPost(WritePost(post));
        Require(again && again->url == post.url && again->body == post.body &&
                    again->queued == post.queued && again->attempts == post.attempts,
                "a post does not survive being written again", again.Error());
        return 0;
    }
    // The old name is kept in full at the front, so the new one begins with
    // 20240501-100000-1-1.post.broken- and may end in anything.
    Require(names[0].filename().string().starts_with(file.filename().string() + ".broken-"),
            "a refused file is not set aside", names[0].string());
    // Binary mode and stream buffer iterators keep line ends, whitespace and NUL bytes as they
    // are, so the comparison with the input is byte for byte.
    std::ifstream in(names[0], std::ios::binary);
    const std::string aside{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Require(aside == bytes, "the file set aside is not the file that was there");
    Require(problems[0].find(names[0].string()) != std::string::npos,
            "the error does not say where the file went", problems[0]);
    return 0;
}
