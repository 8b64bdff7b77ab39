#include "charset/utf8.h"

#include <cstdint>

namespace {

bool IsContinuation(uint8_t byte) {
  return (byte & 0xC0u) == 0x80u;
}

}  // namespace

Utf8Char NextUtf8(std::string_view text, size_t& at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  ++at;
  if (lead < 0x80u) return {lead, true};
  // The length that the lead byte announces, and the bounds of the second byte that keep
  // the form shortest, off the surrogates and within U+10FFFF (the table of well-formed
  // sequences in the Unicode standard).
  int length = 0;
  char32_t code = 0;
  uint8_t second_low = 0x80u;
  uint8_t second_high = 0xBFu;
  if (lead >= 0xC2u && lead <= 0xDFu) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0u && lead <= 0xEFu) {
    length = 3;
    code = lead & 0x0Fu;
    if (lead == 0xE0u) second_low = 0xA0u;
    if (lead == 0xEDu) second_high = 0x9Fu;
  } else if (lead >= 0xF0u && lead <= 0xF4u) {
    length = 4;
    code = lead & 0x07u;
    if (lead == 0xF0u) second_low = 0x90u;
    if (lead == 0xF4u) second_high = 0x8Fu;
  } else {
    return {lead, false};  // a continuation byte alone, C0, C1 or F5 to FF
  }
  for (int k = 1; k < length; ++k) {
    if (at >= text.size()) return {lead, false};
    const auto byte = static_cast<uint8_t>(text[at]);
    const bool fits = k == 1 ? byte >= second_low && byte <= second_high : IsContinuation(byte);
    if (!fits) return {lead, false};
    code = (code << 6) | (byte & 0x3Fu);
    ++at;
  }
  return {code, true};
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80u) {
    out += static_cast<char>(code);
  } else if (code < 0x800u) {
    out += static_cast<char>(0xC0u | (code >> 6));
    out += static_cast<char>(0x80u | (code & 0x3Fu));
  } else if (code < 0x10000u) {
    out += static_cast<char>(0xE0u | (code >> 12));
    out += static_cast<char>(0x80u | ((code >> 6) & 0x3Fu));
    out += static_cast<char>(0x80u | (code & 0x3Fu));
  } else {
    out += static_cast<char>(0xF0u | (code >> 18));
    out += static_cast<char>(0x80u | ((code >> 12) & 0x3Fu));
    out += static_cast<char>(0x80u | ((code >> 6) & 0x3Fu));
    out += static_cast<char>(0x80u | (code & 0x3Fu));
  }
}
