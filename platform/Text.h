#pragma once
// Text as the app sees it: UTF-16 code units, lengths count units. UTF-8 lives only at the edges
// (scene files, log, transcripts, HTTP bodies), and these two functions are the crossing.
#include <string>
#include <string_view>

namespace arbook {

using Text = std::u16string;

// Ill-formed UTF-8 sequences become U+FFFD, one per offending byte.
Text FromUtf8(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);

// Text from outside (a key or a value of a file) as a message quotes it: in double quotes, with
// quotes, backslashes and control characters escaped as JSON writes them and ill-formed UTF-8
// replaced, so that the message stays one readable line whatever the text holds.
std::string Quoted(std::string_view utf8);

}  // namespace arbook
