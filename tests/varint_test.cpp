/*
 * Pins the variable-length number format: seven bits a byte, the lowest group first, with the top
 * bit set on each byte that another one follows. Fixed byte sequences check EncodeVarint,
 * VarintSize and GetVarint one value at a time. A second test chains PutVarint through one buffer
 * and reads it back with one moving pointer.
 */
#include "engine/varint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace gadak {
namespace {

TEST(Varint, BytesAreSevenBitsLowestFirst) {
  struct Case {
    std::uint64_t value;
    std::vector<std::uint8_t> bytes;
  };
  // 300 is 2 * 128 + 44, so the first byte is 44 with the top bit set, 0xAC, and the second is 2.
  const Case cases[] = {
      {0, {0x00}},
      {1, {0x01}},
      {127, {0x7F}},
      {128, {0x80, 0x01}},
      {300, {0xAC, 0x02}},
      {16'383, {0xFF, 0x7F}},
      {16'384, {0x80, 0x80, 0x01}},
      {std::numeric_limits<std::uint64_t>::max(),
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> encoded;
    EncodeVarint(c.value, [&](std::uint8_t byte) { encoded.push_back(byte); });
    EXPECT_EQ(encoded, c.bytes) << "case: " << c.value;
    EXPECT_EQ(VarintSize(c.value), static_cast<int>(c.bytes.size())) << "case: " << c.value;
    const std::uint8_t* at = c.bytes.data();
    EXPECT_EQ(GetVarint(at), c.value) << "case: " << c.value;
    EXPECT_EQ(at, c.bytes.data() + c.bytes.size()) << "case: " << c.value;
  }
}

// Every size boundary, both sides, written one after another and read back in
// order: PutVarint's end is where the next one starts.
TEST(Varint, ValuesAtEverySizeBoundaryRoundTripInSequence) {
  std::vector<std::uint64_t> values;
  for (int bits = 0; bits < 64; bits += 7) {
    const std::uint64_t boundary = std::uint64_t{1} << bits;
    values.push_back(boundary - 1);
    values.push_back(boundary);
  }
  values.push_back(std::numeric_limits<std::uint64_t>::max());
  // Ten bytes is the longest encoding, as nine bytes carry only 63 of the 64 bits.
  std::vector<std::uint8_t> bytes(values.size() * 10);
  std::uint8_t* out = bytes.data();
  for (std::uint64_t value : values) {
    std::uint8_t* const start = out;
    out = PutVarint(out, value);
    EXPECT_EQ(out - start, VarintSize(value)) << "case: " << value;
  }
  const std::uint8_t* at = bytes.data();
  for (std::uint64_t value : values) EXPECT_EQ(GetVarint(at), value) << "case: " << value;
  EXPECT_EQ(at, out);
}

}  // namespace
}  // namespace gadak
