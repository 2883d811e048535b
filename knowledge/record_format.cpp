#include "knowledge/record_format.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/large_pages.h"
#include "knowledge/coding.h"

namespace gadak {
namespace {

// ---- Writing ----

// The word and sentence records lie in memory as in the file (the sentences'
// numbers on a little-endian host), so a table goes to the file straight from
// its own memory, and loading reads the file straight into it.
static_assert(sizeof(slowo) == kWordRecordSize && std::is_trivially_copyable_v<slowo>);
static_assert(sizeof(Tzdanie) == kSentenceRecordSize && std::is_trivially_copyable_v<Tzdanie>);

// Hands the writer `table`'s records, as many at a time as reach its buffer's
// size, so that they are written from the table uncopied and the progress
// bar still moves between writes.
template <typename Item>
Status WriteRecords(ReplacingWriter& out, const GrowingTable<Item>& table, Progress& progress) {
  constexpr std::size_t kChunk = (kWriteBufferSize + sizeof(Item) - 1) / sizeof(Item);
  for (std::size_t at = 0; at < table.size();) {
    const std::span<const Item> run = table.RunFrom(at);
    const std::size_t n = std::min(run.size(), kChunk);
    if (Status status = out.Append(reinterpret_cast<const char*>(run.data()), n * sizeof(Item));
        !status.ok()) {
      return status;
    }
    for (const std::size_t end = at + n; at < end; ++at) progress.Advance();
  }
  return {};
}

// 4-byte values gathered for the writer a buffer's size at a time, which it
// then writes uncopied: a call of Append for each value cost more than
// encoding it.
class ValueBlock {
 public:
  // `least` is how many values are sure to come: a small table's block is
  // no larger than the table, as a whole buffer for a few values cost a
  // small save more than writing them.
  ValueBlock(ReplacingWriter& out, std::size_t least)
      : out_(out),
        size_(4 * std::clamp<std::size_t>(least, 1, kWriteBufferSize / 4)),
        bytes_(std::make_unique_for_overwrite<char[]>(size_)) {}
  // Puts `values` after those put before, appending each full block.
  void Put(std::span<const std::uint32_t> values) {
    while (!values.empty()) {
      if (used_ == size_) Append();
      const std::size_t n = std::min(values.size(), (size_ - used_) / 4);
      char* at = bytes_.get() + used_;
      for (std::size_t i = 0; i < n; ++i) PutFixed32(at + 4 * i, values[i]);
      used_ += 4 * n;
      values = values.subspan(n);
    }
  }
  // The first failure of an append so far, checked once per record rather
  // than once per value: the writer answers every call after it with it.
  const Status& failure() const { return failure_; }
  // Appends what is left; the writer's first failure, if any.
  Status Flush() {
    Append();
    return failure_;
  }

 private:
  static_assert(kWriteBufferSize % 4 == 0, "a full block must reach the buffer's size");

  void Append() {
    const Status appended = out_.Append(bytes_.get(), used_);
    if (failure_.ok()) failure_ = appended;
    used_ = 0;
  }

  ReplacingWriter& out_;
  const std::size_t size_;
  std::unique_ptr<char[]> bytes_;
  std::size_t used_ = 0;
  Status failure_;
};

// ---- Reading ----

// The file is read straight into the table a chunk at a time, and `settle`
// then puts each record as the table must hold it.
void SettleWord(slowo& word) {
  // A longer length can only come from a damaged file; held as 20, it can
  // never make a reader step past the 20 characters.
  word.length = std::min<std::uint8_t>(word.length, kMaxWordLength);
}

void SettleSentence(Tzdanie& sentence) {
  if constexpr (std::endian::native != std::endian::little) {
    for (std::uint32_t& slot : sentence) slot = GetFixed32(reinterpret_cast<const char*>(&slot));
  }
}

// Small enough to stay in the processor's cache between being cleared and
// being read into, large enough that the file layer is called a few hundred
// times for a million sentences.
constexpr std::size_t kChunkBytes = 256 * 1024;

// Replaces `table` with `count` records; on a failed read it keeps those read
// whole.
template <typename Item, typename Settle>
bool ReadRecords(ReadableFile& file, std::uint64_t count, GrowingTable<Item>& table,
                 Progress& progress, Settle settle) {
  const std::span<Item> items = table.Fill(count);
  constexpr std::size_t kChunk = kChunkBytes / sizeof(Item);
  for (std::size_t at = 0; at < count;) {
    const std::size_t n = std::min<std::uint64_t>(count - at, kChunk);
    std::size_t got = 0;
    const bool read =
        ReadWhole(file, reinterpret_cast<char*>(&items[at]), n * sizeof(Item), &got).ok();
    for (const std::size_t end = at + got / sizeof(Item); at < end; ++at) {
      settle(items[at]);
      progress.Advance();
    }
    if (!read) {
      table.resize(at);
      return false;
    }
  }
  return true;
}

// Walks the entries over `records` 4-byte values, of which the first
// `available` are at `values`, calling visit(zdanie, count, values of the
// entry, how many of them are in) for each entry whose sentence and count are
// in. False at the first entry not read whole, and at a count beyond the file.
template <typename Visit>
bool WalkEntries(const char* values, std::uint64_t records, std::uint64_t available, Visit visit) {
  std::uint64_t at = 0;
  while (records > 0) {
    if (records < 2 || available - at < 2) return false;
    const std::uint32_t zdanie = GetFixed32(values + 4 * at);
    const std::uint32_t count = GetFixed32(values + 4 * at + 4);
    at += 2;
    records -= 2;
    // A count beyond what is left is damage: sizing a list from it could ask
    // for gigabytes.
    if (count > records) return false;
    records -= count;
    const std::uint64_t in = std::min<std::uint64_t>(count, available - at);
    visit(zdanie, count, values + 4 * at, in);
    if (in < count) return false;
    at += count;
  }
  return true;
}

}  // namespace

Status WriteWords(ReplacingWriter& out, const WordTable& words, Progress& progress) {
  // The bytes past the length go out as they stand, as the format keeps them.
  return WriteRecords(out, words, progress);
}

Status WriteSentences(ReplacingWriter& out, const SentenceTable& sentences, Progress& progress) {
  if constexpr (std::endian::native == std::endian::little) {
    return WriteRecords(out, sentences, progress);
  } else {
    ValueBlock block(out, sentences.size() * kSlotCount);
    for (const Tzdanie& sentence : sentences) {
      block.Put(sentence);
      if (!block.failure().ok()) return block.failure();
      progress.Advance();
    }
    return block.Flush();
  }
}

Status WriteAnswers(ReplacingWriter& out, const AnswerTable& answers, Progress& progress) {
  // Each entry is at least its sentence and its count.
  ValueBlock block(out, 2 * answers.size());
  for (const AnswerEntry entry : answers) {
    const std::uint32_t head[] = {entry.zdanie, static_cast<std::uint32_t>(entry.odp.size())};
    block.Put(head);
    block.Put(entry.odp);
    if (!block.failure().ok()) return block.failure();
    progress.Advance();
  }
  return block.Flush();
}

bool ReadWords(ReadableFile& file, std::uint64_t records, WordTable& words, Progress& progress) {
  return ReadRecords(file, records, words, progress, SettleWord);
}

bool ReadSentences(ReadableFile& file, std::uint64_t records, SentenceTable& sentences,
                   Progress& progress) {
  return ReadRecords(file, records, sentences, progress, SettleSentence);
}

// An entry the file cuts short is left out, so every entry held is whole. The
// file is read whole first, so that the answers can be counted and their
// array sized once instead of regrown; the table needs at least that much
// memory anyway.
bool ReadAnswers(ReadableFile& file, std::uint64_t records, AnswerTable& answers,
                 Progress& progress) {
  const auto bytes = std::make_unique_for_overwrite<char[]>(records * kAnswerRecordSize);
  AdviseLargePages(bytes.get(), records * kAnswerRecordSize);
  std::size_t got = 0;
  const bool read = ReadWhole(file, bytes.get(), records * kAnswerRecordSize, &got).ok();
  const std::uint64_t available = got / kAnswerRecordSize;

  std::size_t total = 0;
  WalkEntries(bytes.get(), records, available,
              [&](std::uint32_t, std::uint32_t count, const char*, std::uint64_t in) {
                if (in == count) total += count;
              });
  // A reload reuses what the table has allocated.
  answers.clear();
  answers.Reserve(total);
  std::vector<std::uint32_t> list;
  const bool walked = WalkEntries(
      bytes.get(), records, available,
      [&](std::uint32_t zdanie, std::uint32_t count, const char* values, std::uint64_t in) {
        // As when the values are read one by one: the entry advances once, and
        // once per value whether or not the value could be read.
        for (std::uint64_t i = 0; i <= count; ++i) progress.Advance();
        if (in < count) return;
        list.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) list[i] = GetFixed32(values + 4 * i);
        answers.push_back(zdanie, list);
      });
  return read && walked;
}

}  // namespace gadak
