#pragma once
// Uses up the process's file descriptors while it lives, so that the next open fails with
// EMFILE: the limit is lowered for the time being and what is left is taken.

#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace arbook::test {

class DescriptorsUsedUp {
  public:
    DescriptorsUsedUp() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = 64;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) taken_.push_back(fd);
    }
    ~DescriptorsUsedUp() {
        for (const int fd : taken_) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
    DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

  private:
    rlimit saved_{};
    std::vector<int> taken_;
};

}  // namespace arbook::test
