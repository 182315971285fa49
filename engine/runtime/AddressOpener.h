#pragma once
// Handing an address to the system's browser (a link's button, the sign-in's page). Opening may
// take seconds, so Open never waits; the frame loop calls Reap once a frame to collect what ended.

#include <string>

#include "core/Services.h"
#include "engine/base/Transcript.h"

namespace arbook {

class AddressOpener {
  public:
    virtual ~AddressOpener() = default;
    // Reports the address on the transcript, then opens it: false when the opener could not
    // start. One that started and ends with a failure runs `failed` (when given) in a later Reap.
    virtual bool Open(const std::string& url, OpenFailed failed) = 0;
    // Collects the openings that ended since the last call, without waiting.
    virtual void Reap() = 0;
};

// Where nothing may be opened (headless, reproducible runs): the address is only reported, and
// reporting never fails.
class ReportingOpener final : public AddressOpener {
  public:
    explicit ReportingOpener(Transcript& transcript) : transcript_(transcript) {}
    bool Open(const std::string& url, OpenFailed /*failed*/) override {
        transcript_.Emit("open-url", url);
        return true;
    }
    void Reap() override {}

  private:
    Transcript& transcript_;
};

}  // namespace arbook
