#pragma once
// What an address is, as curl reads it: the one reading of addresses for the settings that hold
// them and for the code that sends requests to them.

#include <optional>
#include <string>

namespace arbook {

struct AddressParts {
    std::string scheme;  // lower case, as curl gives it
    std::string host;
};

// The scheme and host of an absolute address, or none when curl cannot read it as one.
std::optional<AddressParts> ReadAddress(const std::string& address);

// Our web requests go over http or https only (curl is told so at every transfer).
bool IsWebAddress(const AddressParts& parts);

// https, or plain http to this machine's loopback (127.0.0.1, ::1, localhost), where nothing
// crosses a network: where a sign-in's code and tokens may travel.
bool IsSecureOrLoopback(const AddressParts& parts);

}  // namespace arbook
