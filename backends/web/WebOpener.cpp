/*
 * Asks the page to open an address at once, but holds a refused one's callback until Reap, as Open
 * itself returns true.
 */
#include "backends/web/WebOpener.h"

#include "backends/web/PageCalls.h"

namespace arbook {

bool WebOpener::Open(const std::string& url, OpenFailed failed) {
    transcript_.Emit("open-url", url);
    if (arbook_page_open(url.c_str()) == 0 && failed) failed_.push_back(std::move(failed));
    return true;
}

void WebOpener::Reap() {
    std::vector<OpenFailed> failed;
    failed.swap(failed_);
    for (OpenFailed& call : failed) call();
}

}  // namespace arbook
