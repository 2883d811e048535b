// Writing what the program has learnt as a text file of dialogues that
// LearnFromFile reads back: a backup, a way to merge two bases, and a way to
// edit the knowledge in a text editor.
#pragma once

#include <filesystem>

#include "engine/tables.h"
#include "knowledge/file_layer.h"
#include "knowledge/reporting.h"

namespace gadak {

// Writes UTF-8 lines as LessonLine gives them, each dialogue ended by a blank
// line: first every sentence alone, in table order; then each answer of the
// entries from 1 up, in table order with repeats kept, as a dialogue of two
// lines, the sentence and the answer. Entry 0 is never found, so it is left
// out, as is any answer whose sentence is past the sentence table. Teaching
// the file into empty knowledge gives tables the program learnt itself back
// with the same sentence texts in the same order, each with the same answers
// as many times, but for a sentence that LessonLine says reads back as an
// earlier one (a copy of a word longer than 20 letters): it is not learnt
// again, and its answers go to the earlier one. The file is replaced whole or not at all; a
// failure is shown in `errors`. On success appends one line to `log` saying
// how many dialogues were written. Refuses, saying so in `errors`, a `file`
// that is one of the knowledge files in `knowledge_folder`: the same file
// where both exist (through links, under any spelling), else the same name
// once links are followed and the path made plain.
void SaveAsDialogues(const Engine& engine, const std::filesystem::path& file,
                     const std::filesystem::path& knowledge_folder, Progress& progress,
                     ErrorBox& errors, ChatLog& log, FileLayer& files = DefaultFileLayer());

}  // namespace gadak
