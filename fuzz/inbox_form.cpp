// The body of a form post as the local form inbox decodes it. What decodes, encoded again and
// decoded, gives the same pairs; what does not is refused with one line that says which pair.

#include "app/Inbox.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    const auto fields = DecodeForm(Bytes(data, size));
    if (!fields) {
        Require(fields.Errors().size() == 1, "a refused body gave other than one reason");
        RequireErrorLine(fields.Error(), "pair ");
        return 0;
    }
    Require(fields.Errors().empty(), "a body that decodes still gave a reason");
    const auto again = DecodeForm(EncodeForm(*fields));
    Require(again && *again == *fields, "the decoded pairs do not survive encoding",
            EncodeForm(*fields));
    return 0;
}
