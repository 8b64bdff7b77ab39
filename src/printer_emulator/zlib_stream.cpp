/*
 * Compresses bytes into a zlib stream and computes CRC-32 checksums. ZlibCompress follows, at each
 * place it reaches, a chain of earlier places with the same hash, writes the longest repeat found
 * or else one literal, and then enters the bytes it passed in the chains. Symbol and Match turn
 * these into codes, which BitWriter packs into the output string. Empty data gives 8 bytes: the
 * header, an empty block and the checksum 1.
 */
#include "printer_emulator/zlib_stream.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr size_t WindowSize = 32768;
constexpr size_t MinMatch = 3;
constexpr size_t MaxMatch = 258;
// How many earlier places with the same three bytes are tried for a longer repeat.
constexpr int MaxCandidates = 48;
constexpr int HashBits = 15;

// Lengths 3 to 258 and distances 1 to 32768 as a code and extra bits.
constexpr std::array<uint16_t, 29> LengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                 15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> DistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> DistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                   4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                   9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Bits packed from the lowest of each byte on, as deflate stores them.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}

  // `value` must have no bits at or above `count`, or they would leak into what follows. At most 7
  // bits wait between calls, so the buffer has room.
  void Bits(uint32_t value, int count) {
    buffer_ |= static_cast<uint64_t>(value) << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      out_.push_back(static_cast<char>(buffer_ & 0xFF));
      buffer_ >>= 8;
      filled_ -= 8;
    }
  }
  // A Huffman code goes out from its highest bit on.
  void Code(uint32_t code, int length) {
    uint32_t reversed = 0;
    for (int k = 0; k < length; ++k) reversed |= ((code >> k) & 1) << (length - 1 - k);
    Bits(reversed, length);
  }
  void Flush() {
    // Zero bits fill up the last byte, so that the checksum begins on a whole byte.
    if (filled_ > 0) out_.push_back(static_cast<char>(buffer_ & 0xFF));
    buffer_ = 0;
    filled_ = 0;
  }

 private:
  std::string& out_;
  uint64_t buffer_ = 0;
  int filled_ = 0;
};

// The fixed literal/length code of symbol 0 to 287.
void Symbol(BitWriter& bits, int symbol) {
  // The four ranges take 8, 9, 7 and 8 bits: 'A' (65) goes out as 0x71 in 8 bits, the block's end
  // (256) as 0 in 7.
  if (symbol < 144) {
    bits.Code(0x30 + symbol, 8);
  } else if (symbol < 256) {
    bits.Code(0x190 + symbol - 144, 9);
  } else if (symbol < 280) {
    bits.Code(symbol - 256, 7);
  } else {
    bits.Code(0xC0 + symbol - 280, 8);
  }
}

// Needs a length of 3 to 258 and a distance of 1 to 32768; below these the downward searches would
// run past index 0. Length 20 at distance 100 finds the bases 19 and 97: symbol 269 with 1 in 2
// extra bits, then code 13 with 3 in 5.
void Match(BitWriter& bits, size_t length, size_t distance) {
  size_t code = LengthBase.size() - 1;
  while (LengthBase[code] > length) --code;
  Symbol(bits, static_cast<int>(257 + code));
  bits.Bits(static_cast<uint32_t>(length - LengthBase[code]), LengthExtra[code]);
  code = DistanceBase.size() - 1;
  while (DistanceBase[code] > distance) --code;
  bits.Code(static_cast<uint32_t>(code), 5);
  bits.Bits(static_cast<uint32_t>(distance - DistanceBase[code]), DistanceExtra[code]);
}

uint32_t Hash(const unsigned char* at) {
  const uint32_t key = at[0] | (at[1] << 8) | (at[2] << 16);
  // Different keys may share a hash; that costs a try but no error, as the search compares the
  // bytes themselves.
  return (key * 2654435761u) >> (32 - HashBits);
}

uint32_t Adler32(std::string_view data) {
  constexpr uint32_t Modulus = 65521;
  uint32_t a = 1, b = 0;
  size_t k = 0;
  while (k < data.size()) {
    // 5552 bytes keep b below 2^32 before it is reduced.
    const size_t end = std::min(data.size(), k + 5552);
    for (; k < end; ++k) {
      a += static_cast<unsigned char>(data[k]);
      b += a;
    }
    a %= Modulus;
    b %= Modulus;
  }
  return (b << 16) | a;
}

}  // namespace

std::string ZlibCompress(std::string_view data) {
  std::string out = {0x78, 0x01};  // deflate, 32 KB window, no dictionary
  BitWriter bits(out);
  bits.Bits(1, 1);  // the last block
  bits.Bits(1, 2);  // with the fixed codes
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  const size_t size = data.size();
  // The last place of each hash, and before each place the previous one of its hash.
  std::vector<int64_t> head(size_t{1} << HashBits, -1);
  std::vector<int64_t> previous(WindowSize, -1);
  const auto insert = [&](size_t at) {
    // With fewer than three bytes left, the hash would read past the end of the data.
    if (at + MinMatch > size) return;
    const uint32_t hash = Hash(bytes + at);
    previous[at % WindowSize] = head[hash];
    head[hash] = static_cast<int64_t>(at);
  };
  size_t at = 0;
  while (at < size) {
    size_t best_length = 0, best_distance = 0;
    if (at + MinMatch <= size) {
      const size_t limit = std::min(MaxMatch, size - at);
      int64_t candidate = head[Hash(bytes + at)];
      for (int tries = 0; tries < MaxCandidates && candidate >= 0; ++tries) {
        const auto from = static_cast<size_t>(candidate);
        // Exactly 32768 back is still allowed: it shares its ring slot with `at`, which is entered
        // only after the search.
        if (at - from > WindowSize) break;
        // The repeat may run on past `at` itself: 1000 equal bytes become one literal and four
        // matches at distance 1, of 258, 258, 258 and 225.
        size_t length = 0;
        while (length < limit && bytes[from + length] == bytes[at + length]) ++length;
        if (length > best_length) {
          best_length = length;
          best_distance = at - from;
          if (length == limit) break;
        }
        const int64_t next = previous[from % WindowSize];
        // A place overwritten by a later one of the ring ends the chain.
        if (next >= candidate) break;
        candidate = next;
      }
    }
    if (best_length >= MinMatch) {
      Match(bits, best_length, best_distance);
      // Places inside the match are entered too, so later repeats can start there.
      for (size_t k = 0; k < best_length; ++k) insert(at + k);
      at += best_length;
    } else {
      Symbol(bits, bytes[at]);
      insert(at);
      ++at;
    }
  }
  Symbol(bits, 256);  // the block's end
  bits.Flush();
  const uint32_t adler = Adler32(data);
  // The checksum goes out highest byte first.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(adler >> shift));
  return out;
}

// The inversions on exit and entry cancel between calls, so Crc32("b", Crc32("a")) equals
// Crc32("ab").
uint32_t Crc32(std::string_view data, uint32_t crc) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> entries{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  crc = ~crc;
  for (const char ch : data)
    crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}
