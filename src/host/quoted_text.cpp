/*
 * Builds the quoted text byte by byte; `max_chars` counts bytes of `text`, not of the result,
 * which escapes can make longer.
 */
#include "host/quoted_text.h"

#include <cstdint>

std::string QuotedForMessage(std::string_view text, size_t max_chars) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (size_t i = 0; i < text.size() && i < max_chars; ++i) {
    // Unsigned, so that 0xE9 gives the digits 14 and 9, not a negative index.
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (byte < 0x20 || byte >= 0x7F) {
      quoted += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    } else {
      if (byte == '"' || byte == '\\') quoted += '\\';
      quoted += static_cast<char>(byte);
    }
  }
  quoted += text.size() > max_chars ? "...\"" : "\"";
  return quoted;
}
