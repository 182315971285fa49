#pragma once
// The engine's side of web requests: the client the app calls, plus the step of the frame loop
// (step 3) that hands finished requests back to the main thread and reports them.

#include "core/Http.h"

namespace arbook {

class HttpBackend : public HttpClient {
  public:
    // Completes, on the main thread, every request that finished since the last call.
    virtual void DeliverCompleted() = 0;
    // Requests started and not yet delivered.
    virtual std::size_t InFlight() const = 0;
    // The app quits: what a backend still has to do with the requests made, before it goes.
    virtual void Finish() = 0;
};

}  // namespace arbook
