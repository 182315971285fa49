// The body of a form post as the local form inbox decodes it. What decodes, encoded again and
// decoded, gives the same pairs; what does not is refused with one line that says which pair.

#include "app/Inbox.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    std::string error;
    const FormFields fields = DecodeForm(Bytes(data, size), error);
    if (!error.empty()) {
        Require(fields.empty(), "a refused body still gave pairs");
        RequireErrorLine(error, "pair ");
        return 0;
    }
    std::string again;
    Require(DecodeForm(EncodeForm(fields), again) == fields && again.empty(),
            "the decoded pairs do not survive encoding", EncodeForm(fields));
    return 0;
}
