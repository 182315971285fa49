#pragma once
// Handing an address to the system's browser (a link's button, the sign-in's page). Opening may
// take seconds, so Open never waits; the frame loop calls Reap once a frame to collect what ended.

#include <string>

#include "engine/base/Transcript.h"

namespace arbook {

class AddressOpener {
  public:
    virtual ~AddressOpener() = default;
    // Reports the address on the transcript, then opens it.
    virtual void Open(const std::string& url) = 0;
    // Collects the openings that ended since the last call, without waiting.
    virtual void Reap() = 0;
};

// Where nothing may be opened (headless, reproducible runs): the address is only reported.
class ReportingOpener final : public AddressOpener {
  public:
    explicit ReportingOpener(Transcript& transcript) : transcript_(transcript) {}
    void Open(const std::string& url) override { transcript_.Emit("open-url", url); }
    void Reap() override {}

  private:
    Transcript& transcript_;
};

}  // namespace arbook
