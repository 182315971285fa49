#pragma once
// libcurl's process-wide set-up, which is not safe to run twice at once: every client of curl in
// the engine calls this one function before its first handle.

namespace arbook {

void InitCurlOnce();

}  // namespace arbook
