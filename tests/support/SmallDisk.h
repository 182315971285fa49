#pragma once
// A real file system of a few hundred KiB that a test can fill up: a tmpfs mounted over a folder,
// in a mount namespace of a child process's own, so that the test sees what a full disk does to
// real writes (a file is created, and its bytes fail with ENOSPC) and no other process sees the
// mount. It needs root; where mounting is not permitted, the test is skipped and says why.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace arbook::test {

// Runs `body` in a forked child in which `folder`, which exists, is an empty tmpfs of `bytes`;
// the child's failures fail the test. Call it with no other thread running.
inline void InSmallDisk(const std::filesystem::path& folder, std::size_t bytes,
                        const std::function<void()>& body) {
    constexpr int kNotPermitted = 77;
    int why[2];
    ASSERT_EQ(::pipe(why), 0) << std::strerror(errno);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork: " << std::strerror(errno);
    if (child == 0) {
        ::close(why[0]);
        int code = 0;
        const std::string size = "size=" + std::to_string(bytes);
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) != 0) {
            const std::string text = std::strerror(errno);
            (void)!::write(why[1], text.data(), text.size());
            code = kNotPermitted;
        } else {
            // Only the failures of the body count: the test may have failed before.
            const ::testing::TestResult& result =
                *::testing::UnitTest::GetInstance()->current_test_info()->result();
            const int before = result.total_part_count();
            body();
            for (int i = before; i < result.total_part_count(); ++i)
                if (result.GetTestPartResult(i).failed()) code = 1;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }
    ::close(why[1]);
    char text[256] = {};
    (void)!::read(why[0], text, sizeof text - 1);
    ::close(why[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child) << std::strerror(errno);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNotPermitted)
        GTEST_SKIP() << "no tmpfs can be mounted here (" << text
                     << "): the test needs root and a mount namespace of its own";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child with the small disk failed (status " << status << ")";
}

// Takes every free byte of the file system that holds `folder`, until Free.
class Filler {
  public:
    explicit Filler(const std::filesystem::path& folder) : file_(folder / "filler") {
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0) << std::strerror(errno);
        const std::string block(4096, 'x');
        // Blocks, then single bytes for what is left of the last one.
        for (const std::size_t size : {block.size(), std::size_t{1}})
            while (::write(fd, block.data(), size) > 0) continue;
        EXPECT_EQ(errno, ENOSPC) << std::strerror(errno);
        ::close(fd);
    }
    ~Filler() { Free(); }
    Filler(const Filler&) = delete;
    Filler& operator=(const Filler&) = delete;

    void Free() {
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
    }

  private:
    std::filesystem::path file_;
};

}  // namespace arbook::test
