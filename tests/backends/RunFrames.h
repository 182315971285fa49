#pragma once
// Runs frames until a condition holds, without timing anything: a generous cap on wall time only
// turns a hang into a failure.

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/Http.h"
#include "engine/http/HttpBackend.h"

namespace arbook::test {

// The number of frames run, or -1 when `done` still failed after the cap.
template <class Frame, class Done>
int RunFramesUntil(Frame frame, Done done, std::chrono::seconds cap = std::chrono::seconds(10)) {
    const auto giveUp = std::chrono::steady_clock::now() + cap;
    int frames = 0;
    while (std::chrono::steady_clock::now() < giveUp) {
        frame();
        ++frames;
        if (done()) return frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
}

using Requests = std::vector<std::shared_ptr<const WebRequest>>;

// Hands finished requests back, frame after frame, until every one is done; false when they never
// all are.
inline bool DeliverAll(HttpBackend& client, const Requests& requests) {
    return RunFramesUntil([&] { client.DeliverCompleted(); },
                          [&] {
                              return std::all_of(requests.begin(), requests.end(),
                                                 [](const auto& r) { return r->Done(); });
                          }) > 0;
}

}  // namespace arbook::test
