#include "engine/http/OfflineHttp.h"

namespace arbook {

std::shared_ptr<const WebRequest> OfflineHttp::PostForm(const std::string& url,
                                                        const FormFields& fields) {
    transcript_.Emit("http post", url + " " + EncodeForm(fields));
    pending_.push_back(std::make_shared<WebRequest>(url));
    return pending_.back();
}

void OfflineHttp::DeliverCompleted() {
    for (const auto& request : pending_) {
        request->Complete(0, "offline");
        transcript_.Emit("http done", request->Url() + " failed");
    }
    pending_.clear();
}

}  // namespace arbook
