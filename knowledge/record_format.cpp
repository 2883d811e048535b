#include "knowledge/record_format.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/large_pages.h"
#include "knowledge/coding.h"

namespace gadak {
namespace {

// ---- Writing ----

void EncodeWord(const slowo& word, char* record) {
  // The bytes past the length go out as they stand, as the format keeps them.
  record[0] = static_cast<char>(word.length);
  std::memcpy(record + 1, word.chars.data(), kMaxWordLength);
}

void EncodeSentence(const Tzdanie& sentence, char* record) {
  for (std::size_t k = 0; k < kSlotCount; ++k) PutFixed32(record + 4 * k, sentence[k]);
}

// Records gathered for the writer a few kilobytes at a time: a call of
// Append for each record of a few bytes cost more than encoding it.
class RecordBlock {
 public:
  explicit RecordBlock(ReplacingWriter& out) : out_(out) {}
  // Whether `n` more bytes fit before the next Flush.
  bool Fits(std::size_t n) const { return used_ + n <= kBytes; }
  // The next `n` bytes to fill. REQUIRES: Fits(n).
  char* Take(std::size_t n) {
    char* const at = bytes_ + used_;
    used_ += n;
    return at;
  }
  // Appends what was taken; the writer's first failure, if any.
  Status Flush() {
    const Status appended = out_.Append(bytes_, used_);
    used_ = 0;
    return appended;
  }

 private:
  static constexpr std::size_t kBytes = 4096;
  ReplacingWriter& out_;
  char bytes_[kBytes];
  std::size_t used_ = 0;
};

template <std::size_t kRecordSize, typename Table, typename Encode>
Status WriteRecords(ReplacingWriter& out, const Table& table, Progress& progress, Encode encode) {
  out.Reserve(std::uint64_t{table.size()} * kRecordSize);
  RecordBlock block(out);
  for (const auto& item : table) {
    if (!block.Fits(kRecordSize)) {
      if (Status status = block.Flush(); !status.ok()) return status;
    }
    encode(item, block.Take(kRecordSize));
    progress.Advance();
  }
  return block.Flush();
}

// ---- Reading ----

// The word and sentence records lie in memory as in the file (the sentences'
// numbers on a little-endian host), so the file is read straight into the
// table a chunk at a time, and `settle` then puts each record as the table
// must hold it.
static_assert(sizeof(slowo) == kWordRecordSize && std::is_trivially_copyable_v<slowo>);
static_assert(sizeof(Tzdanie) == kSentenceRecordSize && std::is_trivially_copyable_v<Tzdanie>);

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
  return WriteRecords<kWordRecordSize>(out, words, progress, EncodeWord);
}

Status WriteSentences(ReplacingWriter& out, const SentenceTable& sentences, Progress& progress) {
  return WriteRecords<kSentenceRecordSize>(out, sentences, progress, EncodeSentence);
}

Status WriteAnswers(ReplacingWriter& out, const AnswerTable& answers, Progress& progress) {
  // Room for each entry's sentence and count; the buffer grows for the
  // lists, whose lengths are not summed for it.
  out.Reserve(std::uint64_t{answers.size()} * 2 * kAnswerRecordSize);
  RecordBlock block(out);
  // After a failed write the writer answers every later call with that
  // failure, so a flush within an entry is checked only at the entry's end.
  Status written;
  const auto put = [&](std::uint32_t value) {
    if (!block.Fits(kAnswerRecordSize)) written = block.Flush();
    PutFixed32(block.Take(kAnswerRecordSize), value);
  };
  for (const AnswerEntry entry : answers) {
    put(entry.zdanie);
    put(static_cast<std::uint32_t>(entry.odp.size()));
    for (std::uint32_t value : entry.odp) put(value);
    if (!written.ok()) return written;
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
