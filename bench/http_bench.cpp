// Web form posting: the body encoding of a sixteen-answer Hindi form (time and heap allocations
// per encode), and the main thread's share of HTTP while 500 requests are in flight to a loopback
// endpoint that answers late: step 3 of a frame plus, when one has finished, one more post. The
// longest such frame is what a user would feel (it should stay well under a millisecond). And a
// launch that finds 5,000 posts waiting in the outbox for an endpoint that refuses them: ten frames
// and the quit, with the files written and synced.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "backends/curl/CurlHttp.h"
#include "bench/AllocationCounter.h"
#include "tests/support/CountingFiles.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

FormFields HindiForm() {
    FormFields fields;
    for (int i = 0; i < 16; ++i) {
        fields.emplace_back(FromUtf8("entry." + std::to_string(849756448 + i)),
                            u"मुझे यह किताब बहुत अच्छी लगी, धन्यवाद!");
    }
    return fields;
}

void BM_EncodeSixteenHindiAnswers(benchmark::State& state) {
    const FormFields fields = HindiForm();
    std::size_t bytes = 0;
    const long before = bench::Allocations();
    long encodes = 0;
    for (auto _ : state) {
        std::string body = EncodeForm(fields);
        bytes = body.size();
        benchmark::DoNotOptimize(body);
        ++encodes;
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
    state.counters["allocations_per_encode"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(encodes);
}
BENCHMARK(BM_EncodeSixteenHindiAnswers)->Unit(benchmark::kMicrosecond);

// Answers every post after a delay, many at once.
class LateEndpoint {
  public:
    explicit LateEndpoint(std::chrono::milliseconds delay) {
        httplib::Server& server = http_.Server();
        server.set_keep_alive_max_count(1);
        server.new_task_queue = [] { return new httplib::ThreadPool(64); };
        server.Post(".*", [delay](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(delay);
            response.set_content("thanks", "text/plain");
        });
        http_.Start(1024);  // 500 connections wait at once
    }
    std::string Url() const { return http_.Origin() + "/formResponse"; }

  private:
    test::LoopbackHttp http_;
};

void BM_FrameWith500InFlight(benchmark::State& state) {
    constexpr std::size_t kInFlight = 500;
    LateEndpoint endpoint(std::chrono::milliseconds(20));
    Transcript transcript;
    const FormFields fields = HindiForm();
    const std::string url = endpoint.Url();
    double longest = 0;
    long overOneMillisecond = 0;
    std::size_t posted = 0;
    {
        CurlHttp http(transcript);
        for (std::size_t i = 0; i < kInFlight; ++i) (void)http.PostForm(url, fields);
        posted = kInFlight;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            http.DeliverCompleted();
            // A user presses a send button at most once a frame.
            if (http.InFlight() < kInFlight) {
                (void)http.PostForm(url, fields);
                ++posted;
            }
            const std::chrono::duration<double, std::micro> took =
                std::chrono::steady_clock::now() - start;
            longest = std::max(longest, took.count());
            if (took.count() > 1000) ++overOneMillisecond;
        }
        state.counters["completed"] = static_cast<double>(posted - http.InFlight());
    }
    state.counters["longest_frame_us"] = longest;
    // On a busy machine the longest frame is the one the system preempted; this says how rare.
    state.counters["frames_over_1ms"] = static_cast<double>(overOneMillisecond);
}
BENCHMARK(BM_FrameWith500InFlight)->Unit(benchmark::kMicrosecond)->MinTime(3.0)->UseRealTime();

void BM_LaunchWith5000WaitingPosts(benchmark::State& state) {
    constexpr int kWaiting = 5000;
    test::TempFolder data;
    test::CountingFiles files;
    Outbox outbox(data.Path() / "outbox", files);
    std::string refusing;
    {
        test::LoopbackHttp gone;
        gone.Start();
        refusing = gone.Origin() + "/formResponse";
    }
    const std::string body = EncodeForm(HindiForm());
    for (int i = 0; i < kWaiting; ++i) {
        WaitingPost post{{}, refusing, body, 1700000000 + i, 1};
        if (!outbox.Add(post)) {
            state.SkipWithError("the outbox could not be filled");
            return;
        }
    }
    Transcript transcript;
    test::RecordingLogger log;
    int launches = 0;
    files.Reset();
    for (auto _ : state) {
        CurlHttp http(transcript, outbox, log);
        for (int frame = 0; frame < 10; ++frame) http.DeliverCompleted();
        http.Finish();
        ++launches;
    }
    state.counters["file_writes_per_launch"] = static_cast<double>(files.Creates()) / launches;
    state.counters["syncs_per_launch"] = static_cast<double>(files.Syncs()) / launches;
    if (!log.errors.empty()) state.SkipWithError(log.errors.front().c_str());
}
BENCHMARK(BM_LaunchWith5000WaitingPosts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace arbook

BENCHMARK_MAIN();
