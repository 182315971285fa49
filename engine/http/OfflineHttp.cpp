#include "engine/http/OfflineHttp.h"

namespace arbook {

std::shared_ptr<const WebRequest> OfflineHttp::PostForm(const std::string& url,
                                                        const FormFields& fields) {
    std::string body = EncodeForm(fields);
    transcript_.Emit("http post", url + " " + body);
    posts_.KeepUnsent(url, std::move(body));
    SayProblems();
    pending_.push_back({std::make_shared<WebRequest>(url), nullptr, transcript_.Frame()});
    return pending_.back().request;
}

std::shared_ptr<const ImageDownload> OfflineHttp::DownloadImage(const std::string& url) {
    transcript_.Emit("http get", url);
    auto download = std::make_shared<ImageDownload>(url);
    // The raw pointer stays valid because the shared one beside it owns the same object.
    pending_.push_back({download, download.get(), transcript_.Frame()});
    return download;
}

void OfflineHttp::DeliverCompleted() {
    posts_.WriteCopies();
    // A request fails in the frame after the one that posted it, whenever in that frame it was.
    const std::uint64_t frame = transcript_.Frame();
    std::erase_if(pending_, [&](const Pending& pending) {
        if (pending.postedInFrame >= frame) return false;
        if (pending.download != nullptr)
            pending.download->Refuse(0, "offline");
        else
            pending.request->Complete(0, "offline");
        transcript_.Emit("http done", pending.request->Url() + " failed");
        return true;
    });
}

void OfflineHttp::Finish() {
    posts_.Stop();
    SayProblems();
}

// Only an outbox has problems, and with it comes the log.
void OfflineHttp::SayProblems() {
    for (const std::string& problem : posts_.TakeProblems()) log_->Error(problem);
}

}  // namespace arbook
