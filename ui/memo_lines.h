// The chat log's text: lines of Windows-1250 bytes, appended one by one or all
// dropped at once. The bytes go into chunks of two mebibytes that are never
// moved or regrown, so a million lines cost their bytes and 12 more each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace gadak {

class MemoLines {
 public:
  // REQUIRES: `line` is shorter than 4 GiB.
  void Append(std::string_view line);
  void Clear();

  std::size_t Size() const { return lines_.size(); }
  // REQUIRES: n < Size(). Valid until the next Clear().
  std::string_view operator[](std::size_t n) const {
    const Line& line = lines_[n];
    return {chunks_[line.chunk].get() + line.begin, line.size};
  }
  // The bytes of the lines before line n; n == Size() gives all of them.
  // REQUIRES: n <= Size().
  std::size_t BytesBefore(std::size_t n) const {
    if (n == lines_.size()) return bytes_;
    return chunk_starts_[lines_[n].chunk] + lines_[n].begin;
  }

 private:
  // Two mebibytes, aligned to their size, so that a chunk can be one large
  // page: a long listing fills hundreds of them, and on some machines the
  // first touch of each ordinary page costs more than writing it.
  static constexpr std::size_t kChunkSize = std::size_t{2} << 20;
  static constexpr std::align_val_t kChunkAlignment{kChunkSize};

  struct FreeChunk {
    void operator()(char* chunk) const;
  };
  using Chunk = std::unique_ptr<char[], FreeChunk>;

  struct Line {
    std::uint32_t chunk;
    std::uint32_t begin;
    std::uint32_t size;
  };

  std::vector<Chunk> chunks_;
  // The bytes of the lines before each chunk's first; a chunk left with room
  // at its end does not count that room.
  std::vector<std::size_t> chunk_starts_;
  std::size_t bytes_ = 0;
  std::size_t last_capacity_ = 0;  // of chunks_.back()
  std::size_t last_used_ = 0;
  std::vector<Line> lines_;
};

}  // namespace gadak
