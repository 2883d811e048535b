// The records of the three knowledge files and how each table goes to them
// and back. A word is its length byte and its 20 characters, the bytes past
// the length included; a sentence is its slots' word numbers; an answer entry
// is its sentence, its count and its answers. Numbers are 4-byte little-endian
// values (coding.h). Every record advances `progress` as it is written or read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/tables.h"
#include "knowledge/file_layer.h"
#include "knowledge/record_files.h"
#include "knowledge/reporting.h"
#include "knowledge/status.h"

namespace gadak {

inline constexpr std::size_t kWordRecordSize = 1 + kMaxWordLength;
inline constexpr std::size_t kSentenceRecordSize = 4 * kSlotCount;
// The answer file is a run of 4-byte values, entry after entry.
inline constexpr std::size_t kAnswerRecordSize = 4;
// A table's indices are 32-bit: a file of more records cannot be loaded.
inline constexpr std::uint64_t kMaxRecords = UINT32_MAX;

// Each appends the table's records to `out`, advancing once per record; the
// first failure stops it.
Status WriteWords(ReplacingWriter& out, const WordTable& words, Progress& progress);
Status WriteSentences(ReplacingWriter& out, const SentenceTable& sentences, Progress& progress);
Status WriteAnswers(ReplacingWriter& out, const AnswerTable& answers, Progress& progress);

// Each replaces the table with the `records` records of `file` (its size over
// the record size, so never more than the file holds), advancing once per
// record read whole, and an answer entry once and once per value. True when
// all were read; otherwise the table keeps those read whole: a word's length
// is at most 20, and every answer entry held is whole.
bool ReadWords(ReadableFile& file, std::uint64_t records, WordTable& words, Progress& progress);
bool ReadSentences(ReadableFile& file, std::uint64_t records, SentenceTable& sentences,
                   Progress& progress);
bool ReadAnswers(ReadableFile& file, std::uint64_t records, AnswerTable& answers,
                 Progress& progress);

}  // namespace gadak
