// UTF-8, the encoding of the texts that the converter and the desktop clipboard exchange
// with today's programs: one character at a time, both ways.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The byte order mark that some editors put at the start of a UTF-8 file.
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// One character read from UTF-8 bytes. A malformed sequence gives valid false, with `code`
// the byte that began it.
struct Utf8Char {
  char32_t code = 0;
  bool valid = false;
};

// Reads the character that starts at byte `at` of `text` (at < text.size()) and moves `at`
// past it. A malformed sequence (a stray continuation byte, a sequence cut short, an
// overlong form, a surrogate, a value above U+10FFFF, a byte that never occurs in UTF-8)
// is passed over as far as it could have been a character and no further: a character cut
// short counts once, and the byte that cut it is read again as the start of the next.
Utf8Char NextUtf8(std::string_view text, size_t& at);

// Appends the UTF-8 form of `code`, which must be a Unicode scalar value (not a
// surrogate, at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t code);
