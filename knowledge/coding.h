// Little-endian fixed-width numbers, the only encoding the knowledge files use.
// Every record goes through these two helpers, so the files read the same on
// any host.
#pragma once

#include <cstdint>

namespace gadak {

// Writes `value` as 4 bytes, least significant first. REQUIRES: 4 bytes at dst.
inline void PutFixed32(char* dst, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) dst[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads 4 bytes, least significant first. REQUIRES: 4 bytes at src.
inline std::uint32_t GetFixed32(const char* src) {
  const auto* p = reinterpret_cast<const unsigned char*>(src);
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace gadak
