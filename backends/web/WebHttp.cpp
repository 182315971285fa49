/*
 * Hands form posts and picture downloads to the page and matches the answers to them by id. A
 * Started entry waits in requests_ until Answered or PictureArrived queues its result in
 * finished_. DeliverCompleted then settles posts with the queue, completes the objects callers
 * hold, and fills free retry slots with kept posts that are due. Finish sets closing_, after which
 * new posts go to the queue unsent and no retry starts.
 */
#include "backends/web/WebHttp.h"

#include "backends/web/PageCalls.h"
#include "engine/media/PictureDecoder.h"

namespace arbook {

WebHttp::WebHttp(Transcript& transcript, Outbox* outbox, Logger& log)
    : transcript_(transcript), log_(log), queue_(outbox) {
    queue_.Load();
}

void WebHttp::Send(std::uint32_t id, const WaitingPost& post) {
    arbook_page_post(id, post.url.c_str(), post.body.data(), post.body.size());
}

std::shared_ptr<const WebRequest> WebHttp::PostForm(const std::string& url,
                                                    const FormFields& fields) {
    std::string body = EncodeForm(fields);
    if (transcript_.Enabled()) transcript_.Emit("http post", url + " " + body);
    auto request = std::make_shared<WebRequest>(url);
    // The request comes back already completed with status 0, so its caller does not depend on
    // another DeliverCompleted.
    if (closing_) {
        queue_.KeepUnsent(url, std::move(body));
        request->Complete(0, "the page is closing");
        return request;
    }
    const std::uint32_t id = nextId_++;
    Started& started = requests_[id];
    started.request = request;
    started.post = true;
    // Kept first: the page sends it once the record is committed.
    started.attempt = queue_.Post(url, std::move(body));
    // The body has been moved into the queue, so the post is sent from the attempt that Post
    // returned.
    Send(id, started.attempt.post);
    return request;
}

std::shared_ptr<const ImageDownload> WebHttp::DownloadImage(const std::string& url) {
    transcript_.Emit("http get", url);
    auto download = std::make_shared<ImageDownload>(url);
    const std::uint32_t id = nextId_++;
    // One object under two pointers: the shared one keeps it alive, the raw one gives delivery its
    // ImageDownload methods and is valid only while the shared one is held.
    requests_[id] = {download, download.get()};
    arbook_page_get_picture(id, url.c_str(), static_cast<std::uint32_t>(kMaxPicturePixels));
    return download;
}

void WebHttp::Answered(std::uint32_t id, int status, std::string failure) {
    finished_.push_back({id, status, std::move(failure), nullptr});
}

void WebHttp::PictureArrived(std::uint32_t id, int status, std::shared_ptr<const Texture> picture,
                             std::string failure) {
    finished_.push_back({id, status, std::move(failure), std::move(picture)});
}

void WebHttp::DeliverCompleted() {
    std::vector<Finished> delivering;
    // Taken out first, so that an answer queued during delivery waits for the next call instead of
    // changing the vector under the loop.
    delivering.swap(finished_);
    for (Finished& finished : delivering) {
        const auto found = requests_.find(finished.id);
        // An id without an entry was answered before or dropped by Finish.
        if (found == requests_.end()) continue;
        Started started = std::move(found->second);
        requests_.erase(found);
        if (started.post) {
            // Copied now, because Settle takes the attempt away and the retry line below still
            // needs the address.
            const std::string url = started.attempt.post.url;
            queue_.Settle(std::move(started.attempt), finished.status);
            // Only retries have no request: nobody is told, and the slot they held is free again.
            if (started.request == nullptr) {
                --retrying_;
                if (transcript_.Enabled())
                    transcript_.Emit(
                        "http retry",
                        url + " " +
                            (finished.status == 0 ? "failed" : std::to_string(finished.status)));
                continue;
            }
        }
        const std::shared_ptr<WebRequest>& request = started.request;
        const bool failed = !finished.failure.empty();
        // A post gets status and failure text together. For a picture the text decides: an empty
        // one means success.
        if (started.download == nullptr)
            request->Complete(finished.status, std::move(finished.failure));
        else if (failed)
            started.download->Refuse(finished.status, std::move(finished.failure));
        else
            started.download->Succeed(finished.status, std::move(finished.picture));
        if (transcript_.Enabled())
            transcript_.Emit(
                "http done",
                request->Url() + " " + (failed ? "failed" : std::to_string(request->Status())));
    }
    if (!closing_) {
        queue_.WriteCopies();
        // With kRetries at 2 and one retry under way, one more is taken. The min keeps the
        // unsigned subtraction from wrapping below zero. First attempts from PostForm take no
        // slot.
        for (PostQueue::Attempt& attempt :
             queue_.TakeDue(kRetries - std::min(kRetries, retrying_))) {
            const std::uint32_t id = nextId_++;
            Started& started = requests_[id];
            started.post = true;
            started.attempt = std::move(attempt);
            ++retrying_;
            Send(id, started.attempt.post);
        }
    }
    for (const std::string& problem : queue_.TakeProblems()) log_.Error(problem);
}

void WebHttp::Finish() {
    if (closing_) return;
    closing_ = true;
    queue_.Quit();
    // The page cannot wait: what is on its way is unanswered here, and stays in the outbox.
    for (auto& [id, started] : requests_)
        if (started.post) queue_.Settle(std::move(started.attempt), 0);
    // Callers still holding one of these requests see no completion from here; a late answer finds
    // no id and is ignored.
    requests_.clear();
    queue_.Stop();
    for (const std::string& problem : queue_.TakeProblems()) log_.Error(problem);
}

}  // namespace arbook
