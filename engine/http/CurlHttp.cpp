#include "engine/http/CurlHttp.h"

#include <new>

#include "engine/http/CurlGlobal.h"
#include "engine/image/PictureDecoder.h"

namespace arbook {
namespace {

// A downloaded picture larger than this is refused before it is all in memory.
constexpr std::size_t kMaxDownloadBytes = std::size_t{16} << 20;

// One transfer as the worker owns it; curl reads the body and the error buffer in place, so the
// transfer stays at one address until its handle is cleaned up.
struct Transfer {
    std::uint64_t id = 0;
    bool download = false;
    std::string body;                    // what a POST sends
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
    return {transfer.id, status, std::move(decoded.error), std::move(decoded.texture)};
}

}  // namespace

CurlHttp::CurlHttp(Transcript& transcript) : transcript_(transcript) {
    InitCurlOnce();
    multi_ = curl_multi_init();
    if (multi_ == nullptr) throw std::bad_alloc();
    worker_ = std::thread([this] { Work(); });
}

CurlHttp::~CurlHttp() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    worker_.join();
    curl_multi_cleanup(multi_);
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
    }
    for (Finished& finished : delivering_) {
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
    delivering_.clear();
}

void CurlHttp::Work() {
    // The same two headers for every form: ours, and an empty Expect, which stops curl from
    // adding "Expect: 100-continue" to larger bodies.
    curl_slist* headers =
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    headers = curl_slist_append(headers, "Expect:");
    // Downloads ask for the two formats the decoder reads.
    curl_slist* accept = curl_slist_append(nullptr, "Accept: image/png, image/jpeg");

    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
    std::vector<Job> jobs;
    std::vector<Finished> done;

    const auto start = [&](Job& job) {
        auto transfer = std::make_unique<Transfer>();
        transfer->id = job.id;
        transfer->download = job.download;
        transfer->body = std::move(job.body);
        transfer->easy = curl_easy_init();
        CURL* easy = transfer->easy;
        if (easy == nullptr || headers == nullptr || accept == nullptr) {
            done.push_back({job.id, 0, "out of memory"});
            return;
        }
        SetTransferOptions(easy, job.url, ReceiveBody, transfer.get(), transfer->error);
        if (job.download) {
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, accept);
            // Picture hosts answer with redirects; each hop stays on http or https.
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        } else {
            SetPostOptions(easy, transfer->body, headers);
        }
        const CURLMcode added = curl_multi_add_handle(multi_, easy);
        if (added != CURLM_OK) {
            done.push_back({job.id, 0, curl_multi_strerror(added)});
            return;
        }
        active.emplace(easy, std::move(transfer));
    };

    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) break;
            jobs.swap(queued_);
        }
        for (Job& job : jobs) start(job);
        jobs.clear();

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
            if (result == CURLE_OK) {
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
        if (!done.empty()) {
            const std::lock_guard lock(mutex_);
            for (Finished& finished : done) finished_.push_back(std::move(finished));
            done.clear();
        }
        // Returns early for curl's own timers, for network activity and for curl_multi_wakeup.
        curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }

    for (auto& [easy, transfer] : active) curl_multi_remove_handle(multi_, easy);
    active.clear();
    curl_slist_free_all(headers);
    curl_slist_free_all(accept);
}

}  // namespace arbook
