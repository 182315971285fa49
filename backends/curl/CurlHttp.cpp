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
    PostQueue::Attempt attempt;          // what a POST sends, and where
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

// What a download's response comes to: its picture, decoded here on the worker so that the frame
// loop never spends its time on pixels.
CurlHttp::Finished Received(Transfer& transfer, int status) {
    if (status < 200 || status > 299)
        return {transfer.id, status, "the server answered HTTP " + std::to_string(status)};
    DecodedPicture decoded = DecodePicture(transfer.received);
    if (!decoded) return {transfer.id, status, decoded.Error()};
    return {transfer.id, status, {}, std::move(*decoded)};
}

// Why a transfer ended without a response.
std::string WhyItEnded(const Transfer& transfer, CURLcode result) {
    if (transfer.tooLarge)
        return "the picture is larger than " + std::to_string(kMaxDownloadBytes >> 20) + " MB";
    return transfer.error[0] != '\0' ? std::string(transfer.error)
                                     : std::string(curl_easy_strerror(result));
}

int ResponseCode(CURL* easy) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int>(status);
}

// The same two headers for every form: ours, and an empty Expect, which stops curl from adding
// "Expect: 100-continue" to larger bodies. None when memory ran out.
curl_slist* FormHeaders() {
    curl_slist* first =
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    if (first == nullptr) return nullptr;
    curl_slist* both = curl_slist_append(first, "Expect:");
    if (both == nullptr) curl_slist_free_all(first);
    return both;
}

// The longest the worker sleeps with nothing due: a bound, not a timer anything waits for.
constexpr std::chrono::milliseconds kLongestSleep{1000};

}  // namespace

// The worker thread's side. Each turn takes the main thread's new requests, starts them and then
// the posts the queue says are due, lets curl move every transfer on, settles the transfers that
// ended, hands back what finished and sleeps until there is something to do.
class CurlHttp::Worker {
  public:
    Worker(CurlHttp& http, Outbox* outbox, PostTiming timing);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // The problems the outbox had so far, for the log.
    std::vector<std::string> TakeProblems() { return queue_.TakeProblems(); }
    void Run();

  private:
    bool TakeRequests();
    void KeepUnsent();
    void StartRequests();
    void StartWaiting();
    std::size_t RetriesMayStart() const;
    void Begin(std::unique_ptr<Transfer> transfer);
    void Fail(Transfer& transfer, std::string why);
    void CollectEnded();
    void Ended(Transfer& transfer, CURLcode result);
    void SettlePost(Transfer& transfer, int status, std::string failure);
    void HandBack();
    bool Over() const;
    void Sleep();
    void DropTransfers();

    CurlHttp& http_;
    PostQueue queue_;
    curl_slist* formHeaders_;  // FormHeaders()
    // Downloads ask for the two formats the decoder reads.
    curl_slist* pictureHeaders_;

    std::vector<Job> jobs_;  // the main thread's new requests, taken from it
    bool finishing_ = false;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active_;
    // New requests beyond the bound, until one in flight ends.
    std::deque<std::unique_ptr<Transfer>> waiting_;
    std::vector<Finished> done_;
};

CurlHttp::Worker::Worker(CurlHttp& http, Outbox* outbox, PostTiming timing)
    : http_(http),
      queue_(outbox, timing),
      formHeaders_(FormHeaders()),
      pictureHeaders_(curl_slist_append(nullptr, "Accept: image/png, image/jpeg")) {
    queue_.Load();
}

CurlHttp::Worker::~Worker() {
    DropTransfers();
    curl_slist_free_all(formHeaders_);
    curl_slist_free_all(pictureHeaders_);
}

void CurlHttp::Worker::Run() {
    // The posts of earlier runs go out first, so that even a run that quits at once sends them.
    StartWaiting();
    while (TakeRequests()) {
        StartRequests();
        StartWaiting();
        queue_.WriteCopies();
        int running = 0;
        curl_multi_perform(http_.multi_, &running);
        CollectEnded();
        // A transfer that ended leaves its place to the next one at once: a handle just added
        // is due at once, so the sleep below returns for it.
        StartWaiting();
        HandBack();
        if (Over()) break;
        Sleep();
    }
    DropTransfers();
    queue_.Stop();
    // What the last turn noted when it stopped reaches the log through Finish.
    HandBack();
}

// False when the client goes, after keeping what it posted last for the next run.
bool CurlHttp::Worker::TakeRequests() {
    bool stopping = false;
    {
        const std::lock_guard lock(http_.mutex_);
        stopping = http_.stopping_;
        finishing_ = http_.finishing_;
        jobs_.swap(http_.queued_);
    }
    if (stopping) {
        KeepUnsent();
        return false;
    }
    if (finishing_) queue_.Quit();
    return true;
}

// No time for the network: what the app posted last is kept for the next run.
void CurlHttp::Worker::KeepUnsent() {
    for (Job& job : jobs_)
        if (!job.download) queue_.KeepUnsent(std::move(job.url), std::move(job.body));
    jobs_.clear();
}

// A new post is kept (by the queue) before it goes out.
void CurlHttp::Worker::StartRequests() {
    for (Job& job : jobs_) {
        auto transfer = std::make_unique<Transfer>();
        transfer->id = job.id;
        transfer->url = job.url;
        transfer->download = job.download;
        if (!job.download) transfer->attempt = queue_.Post(std::move(job.url), std::move(job.body));
        waiting_.push_back(std::move(transfer));
    }
    jobs_.clear();
}

// New requests first, in the order they came; then, with what is left of the retries' share, the
// kept posts that are due. A retry's attempt is counted (and its copy written) only as it starts.
void CurlHttp::Worker::StartWaiting() {
    while (!waiting_.empty() && active_.size() < http_.limits_.connections) {
        std::unique_ptr<Transfer> next = std::move(waiting_.front());
        waiting_.pop_front();
        Begin(std::move(next));
    }
    for (PostQueue::Attempt& attempt : queue_.TakeDue(RetriesMayStart())) {
        auto transfer = std::make_unique<Transfer>();
        transfer->retry = true;
        transfer->url = attempt.post.url;
        transfer->attempt = std::move(attempt);
        Begin(std::move(transfer));
    }
}

// Retries take at most half the connections (one at least), and none while a new request waits:
// a backlog of kept posts never holds back a new post or a download.
std::size_t CurlHttp::Worker::RetriesMayStart() const {
    const std::size_t connections = http_.limits_.connections;
    if (!waiting_.empty() || active_.size() >= connections) return 0;
    const std::size_t share = std::max<std::size_t>(1, connections / 2);
    const auto retries = static_cast<std::size_t>(std::count_if(
        active_.begin(), active_.end(), [](const auto& each) { return each.second->retry; }));
    return retries >= share ? 0 : std::min(share - retries, connections - active_.size());
}

void CurlHttp::Worker::Begin(std::unique_ptr<Transfer> transfer) {
    transfer->easy = curl_easy_init();
    CURL* easy = transfer->easy;
    if (easy == nullptr || formHeaders_ == nullptr || pictureHeaders_ == nullptr)
        return Fail(*transfer, "out of memory");
    SetTransferOptions(easy, transfer->url, ReceiveBody, transfer.get(), transfer->error,
                       http_.limits_);
    if (transfer->download) {
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, pictureHeaders_);
        // Picture hosts answer with redirects; each hop stays on http or https.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    } else {
        SetPostOptions(easy, transfer->attempt.post.body, formHeaders_);
    }
    const CURLMcode added = curl_multi_add_handle(http_.multi_, easy);
    if (added != CURLM_OK) return Fail(*transfer, curl_multi_strerror(added));
    active_.emplace(easy, std::move(transfer));
}

// A transfer that could not even begin ends as one that found no server.
void CurlHttp::Worker::Fail(Transfer& transfer, std::string why) {
    if (transfer.download)
        done_.push_back({transfer.id, 0, std::move(why)});
    else
        SettlePost(transfer, 0, std::move(why));
}

void CurlHttp::Worker::CollectEnded() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(http_.multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const auto found = active_.find(easy);
        if (found == active_.end()) continue;
        Ended(*found->second, message->data.result);
        curl_multi_remove_handle(http_.multi_, easy);
        active_.erase(found);
    }
}

void CurlHttp::Worker::Ended(Transfer& transfer, CURLcode result) {
    const bool responded = result == CURLE_OK;
    if (!transfer.download)
        SettlePost(transfer, responded ? ResponseCode(transfer.easy) : 0,
                   responded ? std::string() : WhyItEnded(transfer, result));
    else if (responded)
        done_.push_back(Received(transfer, ResponseCode(transfer.easy)));
    else
        done_.push_back({transfer.id, 0, WhyItEnded(transfer, result)});
}

// A post's attempt is over: the queue keeps the post or lets it go, and the request that waits
// for it, if any, completes.
void CurlHttp::Worker::SettlePost(Transfer& transfer, int status, std::string failure) {
    if (transfer.retry)
        done_.push_back({transfer.id, status, std::move(failure), nullptr, transfer.url});
    else
        done_.push_back({transfer.id, status, std::move(failure)});
    queue_.Settle(std::move(transfer.attempt), status);
}

void CurlHttp::Worker::HandBack() {
    std::vector<std::string> problems = queue_.TakeProblems();
    if (done_.empty() && problems.empty()) return;
    const std::lock_guard lock(http_.mutex_);
    for (Finished& finished : done_) http_.finished_.push_back(std::move(finished));
    for (std::string& problem : problems) http_.notes_.push_back(std::move(problem));
    done_.clear();
}

// The app quits, and the queue has no post left to wait for.
bool CurlHttp::Worker::Over() const {
    return finishing_ && queue_.MayStop();
}

// Returns early for curl's own timers, for network activity and for curl_multi_wakeup;
// otherwise when the queue has something to do (the next post due, the end of a quit's grace).
void CurlHttp::Worker::Sleep() {
    const auto wait =
        std::min(queue_.Wait(RetriesMayStart()).value_or(kLongestSleep), kLongestSleep);
    curl_multi_poll(http_.multi_, nullptr, 0, static_cast<int>(wait.count()), nullptr);
}

// Requests in flight or waiting for their turn are dropped, and never complete; the queue keeps
// their posts as unanswered, for the last try at the copies not yet written.
void CurlHttp::Worker::DropTransfers() {
    for (auto& [easy, transfer] : active_) {
        curl_multi_remove_handle(http_.multi_, easy);
        if (!transfer->download) queue_.Settle(std::move(transfer->attempt), 0);
    }
    active_.clear();
    for (const std::unique_ptr<Transfer>& transfer : waiting_)
        if (!transfer->download) queue_.Settle(std::move(transfer->attempt), 0);
    waiting_.clear();
}

CurlHttp::CurlHttp(Transcript& transcript, PostTiming timing, TransferLimits limits)
    : CurlHttp(transcript, nullptr, nullptr, timing, limits) {}

CurlHttp::CurlHttp(Transcript& transcript, Outbox& outbox, Logger& log, PostTiming timing,
                   TransferLimits limits)
    : CurlHttp(transcript, &outbox, &log, timing, limits) {}

CurlHttp::CurlHttp(Transcript& transcript, Outbox* outbox, Logger* log, PostTiming timing,
                   TransferLimits limits)
    : transcript_(transcript), log_(log), limits_(limits) {
    InitCurlOnce();
    multi_ = curl_multi_init();
    if (multi_ == nullptr) throw std::bad_alloc();
    // The worker's own queue keeps the transfers within the bound; curl's connection cache is
    // held to it too, so that no idle connection adds to it.
    curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, static_cast<long>(limits_.connections));
    worker_ = std::make_unique<Worker>(*this, outbox, timing);
    for (const std::string& problem : worker_->TakeProblems()) log_->Error(problem);
    thread_ = std::thread([this] { worker_->Run(); });
}

CurlHttp::~CurlHttp() {
    if (thread_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        Wake();
        thread_.join();
        // The requests never complete, but what the worker had to say about the posts is said.
        for (const std::string& note : notes_) log_->Error(note);
    }
    worker_.reset();
    curl_multi_cleanup(multi_);
}

void CurlHttp::Finish() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    Wake();
    thread_.join();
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
    Wake();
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

}  // namespace arbook
