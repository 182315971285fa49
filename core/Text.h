#pragma once
// Text as the app sees it: UTF-16 code units, lengths count units. UTF-8 lives only at the edges
// (scene files, log, transcripts, HTTP bodies), and these two functions are the crossing.
#include <cstddef>
#include <string>
#include <string_view>

namespace arbook {

using Text = std::u16string;

// Ill-formed UTF-8 sequences become U+FFFD, one per offending byte.
Text FromUtf8(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);

// Text from outside (a key or a value of a file) as a message quotes it: in double quotes, with
// quotes, backslashes and invisible characters (C0 and C1 controls, DEL, bidirectional controls)
// escaped as JSON writes them (\n, \u001b, \u202e) and ill-formed UTF-8
// replaced, so that the message stays one readable line whatever the text holds. A message
// quotes at most kQuotedUnits UTF-16 units and says how much it left out, so that a huge text
// makes no huge error line: "the first units"… (N more bytes).
inline constexpr std::size_t kQuotedUnits = 80;
std::string Quoted(std::string_view utf8);
// The same quoting, whole: for records that show a text in full (the runner's dump).
std::string QuotedWhole(std::string_view utf8);
// Text on one line of a record (a transcript line): ill-formed UTF-8 replaced and invisible
// characters escaped as Quoted escapes them; quotes and backslashes stay as they are.
std::string OnOneLine(std::string_view utf8);
// Text from outside as a command prints it to a terminal: as OnOneLine, with backslashes doubled
// so that every escape reads back one way. Nothing in it can move the cursor, change colours or
// the title, start a line or reorder what follows.
std::string ForTerminal(std::string_view utf8);

}  // namespace arbook
