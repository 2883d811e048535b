// Teaching the program from a text file of dialogues: one utterance a line,
// consecutive lines a dialogue, a blank line between dialogues. The text is
// UTF-8, UTF-16 with a byte-order mark, or Windows-1250 (text_decoder.h).
#pragma once

#include <cstdint>
#include <filesystem>

#include "engine/tables.h"
#include "knowledge/file_layer.h"
#include "knowledge/reporting.h"

namespace gadak {

// Learns every whole line of `file` and appends one line to `log` saying what
// was learnt, and a second one when the text was not all in the encoding it
// was read in, saying how many bytes or characters were not. A file that
// cannot be opened teaches nothing; one that fails part-way teaches the whole
// lines read before the failure. Either failure is shown in `errors`. When
// memory runs out, nothing of the file is learnt and `errors` says so. The
// file is read twice in chunks and never held: memory depends on what is
// learnt, not on the file's size or its longest line, but for the room made
// ahead in the indexes for as many sentences as it has lines (32 MB at
// most). The learning is the engine's last lesson (lesson.h): `progress`
// offers to stop it, which takes back the whole file and says so in `log`.
// True when the tables changed: a new word or sentence, or an answer
// recorded.
bool LearnFromFile(Engine& engine, const std::filesystem::path& file, Progress& progress,
                   ErrorBox& errors, ChatLog& log, FileLayer& files = DefaultFileLayer());

// What LearnFromFile would learn from a file: its lines that are not blank,
// and the dialogues they make.
struct DialogueTotals {
  std::uint64_t lines = 0;
  std::uint64_t dialogues = 0;
};

// Counts `file` in one reading in chunks, holding neither the file nor a
// line of it. False, with the counts of what was read, when it cannot be
// opened or read to its end.
bool CountDialogues(const std::filesystem::path& file, DialogueTotals* totals,
                    FileLayer& files = DefaultFileLayer());

}  // namespace gadak
