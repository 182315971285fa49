// Web form posting: the body encoding of a sixteen-answer Hindi form (time and heap allocations
// per encode), and the main thread's share of HTTP while 500 requests are in flight to a loopback
// endpoint that answers late: step 3 of a frame, handing over the answers that came, plus a post
// for each of them. The longest such frame is what a user would feel (it should stay well under a
// millisecond). And a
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

// Frames as the window runs them, one every 16.7 ms, with answers arriving between them: each
// frame hands the answers that came to the main thread and sends again as many posts as were
// answered (an outbox emptying itself), so that 500 stay in flight. Only the frame's own work is
// timed; the wait for the next frame is not.
void BM_FrameWith500InFlight(benchmark::State& state) {
    constexpr std::size_t kInFlight = 500;
    constexpr auto kFrame = std::chrono::microseconds(16667);
    LateEndpoint endpoint(std::chrono::milliseconds(20));
    Transcript transcript;
    const FormFields fields = HindiForm();
    const std::string url = endpoint.Url();
    double longest = 0;
    long frames = 0, overOneMillisecond = 0;
    std::size_t posted = 0, delivered = 0;
    {
        CurlHttp http(transcript);
        for (std::size_t i = 0; i < kInFlight; ++i) (void)http.PostForm(url, fields);
        posted = kInFlight;
        auto next = std::chrono::steady_clock::now() + kFrame;
        for (auto _ : state) {
            std::this_thread::sleep_until(next);
            next += kFrame;
            const auto start = std::chrono::steady_clock::now();
            const std::size_t before = http.InFlight();
            http.DeliverCompleted();
            const std::size_t answered = before - http.InFlight();
            for (std::size_t i = 0; i < answered; ++i) (void)http.PostForm(url, fields);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(took.count());
            posted += answered;
            delivered += answered;
            ++frames;
            longest = std::max(longest, took.count() * 1e6);
            if (took.count() > 1e-3) ++overOneMillisecond;
        }
    }
    state.counters["delivered_per_frame"] =
        static_cast<double>(delivered) / static_cast<double>(std::max(frames, 1L));
    state.counters["longest_frame_us"] = longest;
    // On a busy machine the longest frame is the one the system preempted; this says how rare.
    state.counters["frames_over_1ms"] = static_cast<double>(overOneMillisecond);
    benchmark::DoNotOptimize(posted);
}
BENCHMARK(BM_FrameWith500InFlight)->Unit(benchmark::kMicrosecond)->Iterations(300)->UseManualTime();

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
