#include "backends/curl/CurlHttp.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <new>

#include "backends/curl/CurlGlobal.h"
#include "backends/pictures/PngJpegPictures.h"

namespace arbook {
namespace {

// A downloaded picture larger than this is refused before it is all in memory.
constexpr std::size_t kMaxDownloadBytes = std::size_t{16} << 20;

// One transfer as the worker owns it; curl reads the body and the error buffer in place, so the
// transfer stays at one address until its handle is cleaned up.
struct Transfer {
    std::uint64_t id = 0;
    std::string url;
    bool download = false;
    bool retry = false;                  // a later attempt of a post: no request waits for it
    WaitingPost post;                    // what a POST sends, and where
    std::vector<std::uint8_t> received;  // what a download receives
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
    CURL* easy = nullptr;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy != nullptr) curl_easy_cleanup(easy);
    }
};

// A form POST's response is not read; a download's body is kept up to the limit.
std::size_t ReceiveBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (!transfer.download) return bytes;
    if (transfer.received.size() + bytes > kMaxDownloadBytes) {
        transfer.tooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    transfer.received.insert(transfer.received.end(), data, data + bytes);
    return bytes;
}

// What a response comes to: a form's status as it is; a download's picture, decoded here on the
// worker so that the frame loop never spends its time on pixels.
CurlHttp::Finished Received(Transfer& transfer, int status) {
    if (!transfer.download) return {transfer.id, status, {}};
    if (status < 200 || status > 299)
        return {transfer.id, status, "the server answered HTTP " + std::to_string(status)};
    DecodedPicture decoded = DecodePicture(transfer.received);
    if (!decoded) return {transfer.id, status, decoded.Errors().front()};
    return {transfer.id, status, {}, std::move(*decoded)};
}

bool Answered(int status) {
    return status >= 200 && status <= 299;
}

// The wait after a post's attempts so far have all failed.
std::chrono::milliseconds Backoff(const PostTiming& timing, int attempts) {
    std::chrono::milliseconds wait = timing.firstRetry;
    for (int n = 1; n < attempts && wait < timing.longestRetry; ++n) wait *= 2;
    return std::min(wait, timing.longestRetry);
}

}  // namespace

CurlHttp::CurlHttp(Transcript& transcript, PostTiming timing, TransferLimits limits)
    : CurlHttp(transcript, nullptr, nullptr, timing, limits) {}

CurlHttp::CurlHttp(Transcript& transcript, Outbox& outbox, Logger& log, PostTiming timing,
                   TransferLimits limits)
    : CurlHttp(transcript, &outbox, &log, timing, limits) {}

CurlHttp::CurlHttp(Transcript& transcript, Outbox* outbox, Logger* log, PostTiming timing,
                   TransferLimits limits)
    : transcript_(transcript), log_(log), timing_(timing), limits_(limits), outbox_(outbox) {
    InitCurlOnce();
    multi_ = curl_multi_init();
    if (multi_ == nullptr) throw std::bad_alloc();
    // The worker's own queue keeps the transfers within the bound; curl's connection cache is
    // held to it too, so that no idle connection adds to it.
    curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, static_cast<long>(limits_.connections));
    if (outbox_ != nullptr) {
        std::vector<std::string> problems;
        const auto now = std::chrono::steady_clock::now();
        for (WaitingPost& post : outbox_->Load(problems))
            retries_.push_back({std::move(post), now});
        for (const std::string& problem : problems) log_->Error(problem);
    }
    worker_ = std::thread([this] { Work(); });
}

CurlHttp::~CurlHttp() {
    if (worker_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        worker_.join();
    }
    curl_multi_cleanup(multi_);
}

void CurlHttp::Finish() {
    if (!worker_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
        graceEnds_ = std::chrono::steady_clock::now() + timing_.grace;
    }
    curl_multi_wakeup(multi_);
    worker_.join();
    delivering_.swap(finished_);
    noting_.swap(notes_);
    Deliver(delivering_, noting_);
}

std::shared_ptr<const WebRequest> CurlHttp::PostForm(const std::string& url,
                                                     const FormFields& fields) {
    std::string body = EncodeForm(fields);
    if (transcript_.Enabled()) transcript_.Emit("http post", url + " " + body);
    auto request = std::make_shared<WebRequest>(url);
    const std::uint64_t id = nextId_++;
    requests_.emplace(id, Started{request, nullptr});
    Start(id, url, std::move(body), false);
    return request;
}

std::shared_ptr<const ImageDownload> CurlHttp::DownloadImage(const std::string& url) {
    transcript_.Emit("http get", url);
    auto download = std::make_shared<ImageDownload>(url);
    const std::uint64_t id = nextId_++;
    requests_.emplace(id, Started{download, download.get()});
    Start(id, url, {}, true);
    return download;
}

void CurlHttp::Start(std::uint64_t id, std::string url, std::string body, bool download) {
    {
        const std::lock_guard lock(mutex_);
        queued_.push_back({id, std::move(url), std::move(body), download});
    }
    curl_multi_wakeup(multi_);
}

void CurlHttp::DeliverCompleted() {
    {
        // The worker holds the lock only briefly, but it may be preempted meanwhile: rather than
        // wait, the frame leaves the completions to the next one.
        const std::unique_lock lock(mutex_, std::try_to_lock);
        if (!lock.owns_lock()) return;
        delivering_.swap(finished_);
        noting_.swap(notes_);
    }
    Deliver(delivering_, noting_);
}

void CurlHttp::Deliver(std::vector<Finished>& delivering, std::vector<std::string>& notes) {
    for (const std::string& note : notes) log_->Error(note);
    notes.clear();
    for (Finished& finished : delivering) {
        if (!finished.retried.empty()) {
            if (transcript_.Enabled())
                transcript_.Emit(
                    "http retry",
                    finished.retried + " " +
                        (finished.status == 0 ? "failed" : std::to_string(finished.status)));
            continue;
        }
        const auto found = requests_.find(finished.id);
        if (found == requests_.end()) continue;
        const Started started = std::move(found->second);
        requests_.erase(found);
        const std::shared_ptr<WebRequest>& request = started.request;
        const bool failed = !finished.failure.empty();
        if (started.download == nullptr)
            request->Complete(finished.status, std::move(finished.failure));
        else if (failed)
            started.download->Refuse(finished.status, std::move(finished.failure));
        else
            started.download->Succeed(finished.status, std::move(finished.picture));
        if (transcript_.Enabled()) {
            transcript_.Emit(
                "http done",
                request->Url() + " " + (failed ? "failed" : std::to_string(request->Status())));
        }
    }
    delivering.clear();
}

void CurlHttp::Work() {
    using Clock = std::chrono::steady_clock;
    // The same two headers for every form: ours, and an empty Expect, which stops curl from
    // adding "Expect: 100-continue" to larger bodies.
    curl_slist* headers =
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    headers = curl_slist_append(headers, "Expect:");
    // Downloads ask for the two formats the decoder reads.
    curl_slist* accept = curl_slist_append(nullptr, "Accept: image/png, image/jpeg");

    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    // Transfers beyond the bound, until one in flight ends.
    std::deque<std::unique_ptr<Transfer>> waiting;
    std::size_t postsOnTheirWay = 0;  // in flight or waiting
    std::vector<Job> jobs;
    std::vector<Finished> done;
    std::vector<std::string> notes;

    // A post's attempt is over: it arrived, or it waits for the next one.
    const auto settle = [&](Transfer& transfer, int status, std::string failure) {
        if (transfer.retry)
            done.push_back({transfer.id, status, std::move(failure), nullptr, transfer.post.url});
        else
            done.push_back({transfer.id, status, std::move(failure)});
        if (outbox_ == nullptr) return;
        if (!Answered(status)) {
            const auto due = Clock::now() + Backoff(timing_, transfer.post.attempts);
            retries_.push_back({std::move(transfer.post), due});
        } else if (!transfer.post.file.empty()) {
            std::string problem = outbox_->Remove(transfer.post);
            if (!problem.empty()) notes.push_back(std::move(problem) + "; it may go out again");
        }
    };

    const auto begin = [&](std::unique_ptr<Transfer> transfer) {
        transfer->easy = curl_easy_init();
        CURL* easy = transfer->easy;
        const bool post = !transfer->download;
        const auto fail = [&](std::string why) {
            if (post) {
                --postsOnTheirWay;
                settle(*transfer, 0, std::move(why));
            } else {
                done.push_back({transfer->id, 0, std::move(why)});
            }
        };
        if (easy == nullptr || headers == nullptr || accept == nullptr)
            return fail("out of memory");
        SetTransferOptions(easy, transfer->url, ReceiveBody, transfer.get(), transfer->error,
                           limits_);
        if (transfer->download) {
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, accept);
            // Picture hosts answer with redirects; each hop stays on http or https.
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        } else {
            SetPostOptions(easy, transfer->post.body, headers);
        }
        const CURLMcode added = curl_multi_add_handle(multi_, easy);
        if (added != CURLM_OK) return fail(curl_multi_strerror(added));
        active.emplace(easy, std::move(transfer));
    };

    // Goes out now, or waits for its turn behind the others.
    const auto launch = [&](std::unique_ptr<Transfer> transfer) {
        if (!transfer->download) ++postsOnTheirWay;
        waiting.push_back(std::move(transfer));
    };
    const auto startWaiting = [&] {
        while (!waiting.empty() && active.size() < limits_.connections) {
            std::unique_ptr<Transfer> next = std::move(waiting.front());
            waiting.pop_front();
            begin(std::move(next));
        }
    };

    // A new post is kept before it goes out; `sending` false keeps it for a later run.
    const auto keep = [&](WaitingPost& post, bool sending) {
        if (outbox_ == nullptr) return;
        std::string problem = outbox_->Add(post);
        if (!problem.empty())
            notes.push_back(std::move(problem) + (sending
                                                      ? "; the post goes out without a copy kept"
                                                      : "; the post is lost"));
    };

    const auto start = [&](Job& job) {
        auto transfer = std::make_unique<Transfer>();
        transfer->id = job.id;
        transfer->url = job.url;
        transfer->download = job.download;
        if (!job.download) {
            transfer->post = {{}, job.url, std::move(job.body), SecondsSince1970(), 1};
            keep(transfer->post, true);
        }
        launch(std::move(transfer));
    };

    const auto startDueRetries = [&](Clock::time_point now) {
        std::vector<Retry> due;
        std::erase_if(retries_, [&](Retry& retry) {
            if (retry.due > now) return false;
            due.push_back(std::move(retry));
            return true;
        });
        for (Retry& retry : due) {
            auto transfer = std::make_unique<Transfer>();
            transfer->retry = true;
            transfer->post = std::move(retry.post);
            ++transfer->post.attempts;
            if (!transfer->post.file.empty()) {
                std::string problem = outbox_->Update(transfer->post);
                if (!problem.empty())
                    notes.push_back(std::move(problem) + "; the post goes out all the same");
            }
            transfer->url = transfer->post.url;
            launch(std::move(transfer));
        }
    };

    // The posts of earlier runs go out first, so that even a run that quits at once sends them.
    startDueRetries(Clock::now());
    for (;;) {
        bool stopping = false;
        bool finishing = false;
        Clock::time_point graceEnds;
        {
            const std::lock_guard lock(mutex_);
            stopping = stopping_;
            finishing = finishing_;
            graceEnds = graceEnds_;
            jobs.swap(queued_);
        }
        if (stopping) {
            // No time for the network: what the app posted last is kept for the next run.
            for (Job& job : jobs) {
                if (job.download) continue;
                WaitingPost unsent{{}, job.url, std::move(job.body), SecondsSince1970(), 0};
                keep(unsent, false);
            }
            break;
        }
        for (Job& job : jobs) start(job);
        jobs.clear();
        const Clock::time_point now = Clock::now();
        if (!finishing) startDueRetries(now);
        startWaiting();

        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            const auto found = active.find(easy);
            if (found == active.end()) continue;
            Transfer& transfer = *found->second;
            if (!transfer.download) {
                --postsOnTheirWay;
                long status = 0;
                if (result == CURLE_OK) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
                settle(transfer, static_cast<int>(status),
                       result == CURLE_OK          ? std::string()
                       : transfer.error[0] != '\0' ? std::string(transfer.error)
                                                   : std::string(curl_easy_strerror(result)));
            } else if (result == CURLE_OK) {
                long status = 0;
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
                done.push_back(Received(transfer, static_cast<int>(status)));
            } else if (transfer.tooLarge) {
                done.push_back({transfer.id, 0,
                                "the picture is larger than " +
                                    std::to_string(kMaxDownloadBytes >> 20) + " MB"});
            } else {
                done.push_back(
                    {transfer.id, 0,
                     transfer.error[0] != '\0' ? transfer.error : curl_easy_strerror(result)});
            }
            curl_multi_remove_handle(multi_, easy);
            active.erase(found);
        }
        // A transfer that ended leaves its place to the next one at once: a handle just added
        // is due at once, so the wait below returns for it.
        startWaiting();
        if (!done.empty() || !notes.empty()) {
            const std::lock_guard lock(mutex_);
            for (Finished& finished : done) finished_.push_back(std::move(finished));
            for (std::string& note : notes) notes_.push_back(std::move(note));
            done.clear();
            notes.clear();
        }

        // Returns early for curl's own timers, for network activity and for curl_multi_wakeup;
        // otherwise at the next attempt that is due, or at the end of the grace.
        auto wait = std::chrono::milliseconds(1000);
        const auto until = [&](Clock::time_point when) {
            const auto ahead = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
            wait = std::clamp(ahead, std::chrono::milliseconds(0), wait);
        };
        if (finishing) {
            if (postsOnTheirWay == 0 || Clock::now() >= graceEnds) break;
            until(graceEnds);
        } else {
            for (const Retry& retry : retries_) until(retry.due);
        }
        curl_multi_poll(multi_, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }

    for (auto& [easy, transfer] : active) curl_multi_remove_handle(multi_, easy);
    active.clear();
    waiting.clear();
    curl_slist_free_all(headers);
    curl_slist_free_all(accept);
    // What the last turn noted when it stopped reaches the log through Finish.
    if (!notes.empty()) {
        const std::lock_guard lock(mutex_);
        for (std::string& note : notes) notes_.push_back(std::move(note));
    }
}

}  // namespace arbook
