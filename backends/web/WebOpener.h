#pragma once
// Links open in a new tab of the browser, with no way back to the app's page (noopener). An
// address the page refuses (not http or https) is an opening that failed, said in the next Reap.

#include <string>
#include <vector>

#include "engine/base/Transcript.h"
#include "engine/runtime/AddressOpener.h"

namespace arbook {

class WebOpener final : public AddressOpener {
  public:
    explicit WebOpener(Transcript& transcript) : transcript_(transcript) {}
    bool Open(const std::string& url, OpenFailed failed) override;
    void Reap() override;

  private:
    Transcript& transcript_;
    std::vector<OpenFailed> failed_;
};

}  // namespace arbook
