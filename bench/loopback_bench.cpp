// The form inbox's memory under many large posts at once: 256 connections each claim a body of
// 1 MiB and send all of it but its last byte, and hold; then those the server kept send the last
// byte, read their answers and hold on; then all close. The counters say what the process's
// resident memory grew by at each stage (and at its peak), how many connections the server cut
// off to stay within its bound, how many posts it answered, and whether a post sent afterwards
// is answered.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/Inbox.h"
#include "tests/support/HostileClients.h"

namespace arbook {
namespace {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
double StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1));
    return 0;
}

double Mib(double kib) {
    return kib / 1024;
}

// The resident size once it has stopped changing for half a second (the server reads on its
// own thread; this waits for it to be done).
double SettledRssKiB() {
    double last = StatusKiB("VmRSS");
    for (int round = 0; round < 100; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double now = StatusKiB("VmRSS");
        if (now == last) break;
        last = now;
    }
    return last;
}

struct Holder {
    int sock = -1;
    std::size_t sent = 0;
    bool refused = false;  // the server closed it
};

void BM_InboxUnder256HeldMebibytePosts(benchmark::State& state) {
    constexpr int kConnections = 256;
    constexpr std::size_t kBody = 1 << 20;
    // The posts it prints are not kept: only the server's own memory counts.
    std::ostream discarded(nullptr);
    Inbox inbox(discarded);
    const Result<int> bound = inbox.Bind("127.0.0.1", 0);
    if (!bound) {
        state.SkipWithError(bound.Error().c_str());
        return;
    }
    const int port = *bound;
    std::thread serving([&inbox] { inbox.Serve(); });
    const std::string head =
        "POST /f HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
        "application/x-www-form-urlencoded\r\nContent-Length: " +
        std::to_string(kBody) + "\r\n\r\n";
    // Each connection's bytes, all but the body's last.
    const std::string request = head + "a=" + std::string(kBody - 3, 'b');
    for (auto _ : state) {
        const double before = StatusKiB("VmRSS");
        std::vector<Holder> holders(kConnections);
        for (Holder& each : holders) {
            each.sock = test::ConnectLoopback(port);
            ::fcntl(each.sock, F_SETFL, O_NONBLOCK);
        }
        // Everything but the last byte, to every connection the server keeps, until nothing
        // more goes anywhere for a second.
        while (true) {
            std::vector<pollfd> waiting;
            std::vector<Holder*> whose;
            for (Holder& each : holders) {
                if (each.refused || each.sent == request.size()) continue;
                waiting.push_back({each.sock, POLLOUT, 0});
                whose.push_back(&each);
            }
            if (waiting.empty() || ::poll(waiting.data(), waiting.size(), 1000) <= 0) break;
            for (std::size_t i = 0; i < waiting.size(); ++i) {
                if (waiting[i].revents == 0) continue;
                Holder& each = *whose[i];
                const ssize_t sent = ::send(each.sock, request.data() + each.sent,
                                            request.size() - each.sent, MSG_NOSIGNAL);
                if (sent > 0)
                    each.sent += static_cast<std::size_t>(sent);
                else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    each.refused = true;
            }
        }
        const double held = SettledRssKiB();
        int cutOff = 0;
        for (const Holder& each : holders) cutOff += test::Ended(each.sock) ? 1 : 0;
        // The last byte to those still held: each post is answered, and the client keeps its
        // connection open a while longer, as a browser does.
        int answered = 0;
        for (Holder& each : holders) {
            if (test::Ended(each.sock) || ::send(each.sock, "b", 1, MSG_NOSIGNAL) != 1) continue;
            pollfd ready{each.sock, POLLIN, 0};
            char status[12] = "";
            if (::poll(&ready, 1, 10'000) == 1 && ::recv(each.sock, status, sizeof(status), 0) > 0)
                answered += std::string_view(status, 12).starts_with("HTTP/1.1 200") ? 1 : 0;
        }
        const double answeredHeld = SettledRssKiB();
        for (Holder& each : holders) ::close(each.sock);
        const double after = SettledRssKiB();
        const std::string answer =
            test::Exchange(port,
                           "POST /f HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                           "application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\na=1");
        state.counters["held_rss_growth_mib"] = Mib(held - before);
        state.counters["peak_rss_growth_mib"] = Mib(StatusKiB("VmHWM") - before);
        state.counters["after_close_rss_growth_mib"] = Mib(after - before);
        state.counters["answered_held_rss_growth_mib"] = Mib(answeredHeld - before);
        state.counters["cut_off"] = cutOff;
        state.counters["answered"] = answered;
        state.counters["post_after_answered"] = answer.starts_with("HTTP/1.1 200 ") ? 1 : 0;
    }
    inbox.Stop();
    serving.join();
}
BENCHMARK(BM_InboxUnder256HeldMebibytePosts)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arbook

BENCHMARK_MAIN();
