/*
 * Checks the Polish texts that report what a lesson taught. The functions return Windows-1250, so
 * results are converted to UTF-8 before being compared with the literals here.
 */
#include "knowledge/counts_text.h"

#include <gtest/gtest.h>

#include "tests/cp1250_to_utf8.h"

namespace gadak {
namespace {

using testing::Cp1250ToUtf8;

TEST(PolishNumber, ThousandsAreSetApartByANoBreakSpace) {
  struct Case {
    std::uint64_t n;
    const char* text;  // UTF-8
  };
  // Groups of three are counted from the right and keep their zeros, so 100001 gives 100 and 001.
  // The last case is the largest 64-bit value, with six separators.
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1\u00A0000"},
      {1812, "1\u00A0812"},
      {15000, "15\u00A0000"},
      {100001, "100\u00A0001"},
      {1000000, "1\u00A0000\u00A0000"},
      {18446744073709551615u, "18\u00A0446\u00A0744\u00A0073\u00A0709\u00A0551\u00A0615"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1250ToUtf8(PolishNumber(c.n)), c.text) << "case: " << c.n;
  }
}

TEST(LessonSummary, NamesEveryCountAndTheLostCharactersOnlyWhenThereAreAny) {
  const LessonCounts big = {
      .units = 15000, .words = 1812, .sentences = 950, .answers = 14003, .lost = 0};
  EXPECT_EQ(Cp1250ToUtf8(LessonSummary("rozmowa.txt", "wierszy", big)),
            "Nauka z pliku rozmowa.txt: wierszy: 15\u00A0000, nowych słów: 1\u00A0812, "
            "nowych zdań: 950, odpowiedzi: 14\u00A0003");
  // Zero answers are still reported; only a zero count of lost characters drops its part, as
  // above.
  const LessonCounts lost = {.units = 3, .words = 2, .sentences = 1, .answers = 0, .lost = 1200};
  EXPECT_EQ(Cp1250ToUtf8(LessonSummary("czat.json", "wypowiedzi", lost)),
            "Nauka z pliku czat.json: wypowiedzi: 3, nowych słów: 2, nowych zdań: 1, "
            "odpowiedzi: 0, znaków spoza Windows-1250: 1\u00A0200");
}

}  // namespace
}  // namespace gadak
