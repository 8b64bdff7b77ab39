// A zlib stream writer of our own, for the PNG and PDF pages of the web page's program,
// which is built without zlib (emscripten would download it as a port).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// `data` compressed as a zlib stream (RFC 1950) of one deflate block with the fixed Huffman
// codes (RFC 1951): repeats found within the last 32 KB through a hash of their first three
// bytes. Pages are mostly paper, long runs of one byte, which this takes at 13 bits for
// every 258 bytes; any inflater reads it.
std::string ZlibCompress(std::string_view data);

// The CRC-32 of PNG chunks (ISO 3309), continued from `crc` (0 to start).
uint32_t Crc32(std::string_view data, uint32_t crc = 0);
