#include "engine/http/CurlGlobal.h"

#include <curl/curl.h>

namespace arbook {

void InitCurlOnce() {
    // The function-local static makes it happen once per process, whichever thread comes first.
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)init;
}

}  // namespace arbook
