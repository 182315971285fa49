#pragma once
// What an address is: the one reading of addresses (RFC 3986's scheme and authority) for the
// settings that hold them and for the code that sends requests to them, the same on every
// platform.

#include <optional>
#include <string>

namespace arbook {

struct AddressParts {
    std::string scheme;  // lower case
    std::string host;    // lower case; an IPv6 literal keeps its brackets: "[::1]"
};

// The scheme and host of an absolute address ("scheme://[userinfo@]host[:port][/...]"), or none
// when it is not one: no scheme, no host, a port that is not a number up to 65535, a space or a
// control character anywhere, or a character a host cannot hold.
std::optional<AddressParts> ReadAddress(const std::string& address);

// Our web requests go over http or https only (curl is told so at every transfer).
bool IsWebAddress(const AddressParts& parts);

// https, or plain http to this machine's loopback (127.0.0.1, ::1, localhost), where nothing
// crosses a network: where a sign-in's code and tokens may travel.
bool IsSecureOrLoopback(const AddressParts& parts);

}  // namespace arbook
