#include "ui/memo_lines.h"

#include <algorithm>
#include <cstring>

#include "engine/large_pages.h"

namespace gadak {

void MemoLines::FreeChunk::operator()(char* chunk) const {
  ::operator delete[](chunk, kChunkAlignment);
}

void MemoLines::Append(std::string_view line) {
  if (chunks_.empty() || line.size() > last_capacity_ - last_used_) {
    // A line longer than a chunk gets one of its own size.
    last_capacity_ = std::max(kChunkSize, line.size());
    // Not value-initialised: a page is touched only when a line is written there.
    chunk_starts_.reserve(chunks_.size() + 1);
    chunks_.push_back(Chunk(static_cast<char*>(::operator new[](last_capacity_, kChunkAlignment))));
    chunk_starts_.push_back(bytes_);
    // The first chunk holds a conversation; a log that outgrows it is a listing,
    // which fills the chunks after it whole.
    if (chunks_.size() > 1) AdviseLargePages(chunks_.back().get(), last_capacity_);
    last_used_ = 0;
  }
  if (!line.empty()) std::memcpy(chunks_.back().get() + last_used_, line.data(), line.size());
  lines_.push_back({static_cast<std::uint32_t>(chunks_.size() - 1),
                    static_cast<std::uint32_t>(last_used_),
                    static_cast<std::uint32_t>(line.size())});
  last_used_ += line.size();
  bytes_ += line.size();
}

void MemoLines::Clear() {
  // Swapped out, so that the memory goes back now, not at the next growth.
  std::vector<Chunk>().swap(chunks_);
  std::vector<Line>().swap(lines_);
  std::vector<std::size_t>().swap(chunk_starts_);
  bytes_ = 0;
  last_capacity_ = 0;
  last_used_ = 0;
}

}  // namespace gadak
