#pragma once
// Text from outside the program (arguments, paths, library messages) made
// safe to show in a one-line message.
#include <cstddef>
#include <string>

namespace cli {

// The text with every byte that is not printable escaped as \xNN: control
// bytes, DEL, bytes that are not valid UTF-8, C1 controls and the Unicode
// line and paragraph separators. What is left is one line of valid UTF-8;
// escaping it again changes nothing.
std::string printable(const std::string& text);

// printable(text) between single quotes, the way messages quote an argument.
std::string quoted(const std::string& text);

// How many bytes the character that starts at `at` takes: its whole UTF-8
// sequence where one starts there, else 1 (ASCII, or a byte that is not
// UTF-8), so that a message quotes a whole character and never half of one.
size_t characterLength(const std::string& text, size_t at);

}  // namespace cli
