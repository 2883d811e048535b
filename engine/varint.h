// Unsigned integers as varints: seven bits a byte, lowest first, the top bit
// set on every byte but the last. 0..127 take one byte, a 64-bit value at
// most ten. The readers trust their input: the bytes are the index's own.
#pragma once

#include <bit>
#include <cstdint>

namespace gadak {

// The bytes `value` takes. Without a loop: where the sizes vary from value to
// value, a loop's exit would be mispredicted often.
inline int VarintSize(std::uint64_t value) { return 1 + (63 - std::countl_zero(value | 1)) / 7; }

// Calls put(byte) for each of VarintSize(value) bytes of `value`, in order.
template <typename Put>
void EncodeVarint(std::uint64_t value, Put put) {
  for (; value >= 0x80; value >>= 7) put(static_cast<std::uint8_t>(value | 0x80));
  put(static_cast<std::uint8_t>(value));
}

// Writes `value` at `out` and returns the end of what it wrote.
inline std::uint8_t* PutVarint(std::uint8_t* out, std::uint64_t value) {
  EncodeVarint(value, [&out](std::uint8_t byte) { *out++ = byte; });
  return out;
}

// Reads the varint at `at` and moves `at` past it. REQUIRES: a whole varint
// starts at `at`.
inline std::uint64_t GetVarint(const std::uint8_t*& at) {
  std::uint64_t value = 0;
  int shift = 0;
  std::uint8_t byte;
  do {
    byte = *at++;
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    shift += 7;
  } while (byte & 0x80);
  return value;
}

}  // namespace gadak
