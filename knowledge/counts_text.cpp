/*
 * Builds the log's line in Windows-1250 piece by piece, each count grouped by PolishNumber on its
 * way in.
 */
#include "knowledge/counts_text.h"

#include "engine/code_page.h"

namespace gadak {

std::string PolishNumber(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  // 15000 has five digits, so the space goes in at i = 2, where three are left; i > 0 keeps 999
  // from opening with one.
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A line break inside a number would split it in the log.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += '\xA0';
    text += digits[i];
  }
  return text;
}

std::string LessonSummary(std::string_view file_name, std::string_view units_name,
                          const LessonCounts& counts) {
  std::string line = "Nauka z pliku ";
  line.append(file_name).append(": ").append(units_name).append(": ");
  line += PolishNumber(counts.units);
  // Pieces with Polish letters need _cp1250; plain ASCII has the same bytes in Windows-1250.
  line += ", nowych słów: "_cp1250;
  line += PolishNumber(counts.words);
  line += ", nowych zdań: "_cp1250;
  line += PolishNumber(counts.sentences);
  line += ", odpowiedzi: ";
  line += PolishNumber(counts.answers);
  if (counts.lost > 0) {
    line += ", znaków spoza Windows-1250: "_cp1250;
    line += PolishNumber(counts.lost);
  }
  return line;
}

}  // namespace gadak
