#include "backends/posix/ThreadPriority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace arbook {

void LowerThisThreadsPriority() {
#if defined(__linux__)
    // A niceness set by thread id is that thread's own on Linux, not the process's. A refusal
    // leaves the thread as it was, which only costs the first screen some time.
    constexpr int kNiceness = 10;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNiceness);
#endif
}

}  // namespace arbook
