/*
 * Small hand-made tables go into an engine, and each listing is compared whole, brackets and
 * spaces included.
 */
#include "engine/listings.h"

#include <gtest/gtest.h>

#include "tests/engine_support.h"

namespace gadak {
namespace {

using testing::Sentence;

TEST(Listings, WordsOneLineEach) {
  Engine engine;
  engine.ReplaceTables({testing::Words({"ala"}), {}, {}});
  EXPECT_EQ(ListWords(engine), (std::vector<std::string>{" [[ 0.  ]] ", " [[ 1. ala ]] "}));
  // Without ReplaceTables there is not even the empty word 0, so no line appears.
  EXPECT_TRUE(ListWords(Engine{}).empty());
}

TEST(Listings, SentencesAndAnswersOneLineEach) {
  Engine engine;
  // Word numbers start at 1 because 0 is the empty word: {4} is "dobrze".
  engine.ReplaceTables({testing::Words({"jak", "sie", "masz", "dobrze"}),
                        {Sentence({1, 2, 3}), Sentence({4}), Sentence({0, 1})},
                        {{0, {0}}, {0, {1, 2, 1}}, {1, {}}, {9, {0, 7}}}});

  // A zero slot ends the text, so {0, 1} lists as empty despite the "jak" behind it.
  EXPECT_EQ(ListSentences(engine), (std::vector<std::string>{
                                       " [[ 0. jak sie masz ]] ",
                                       " [[ 1. dobrze ]] ",
                                       " [[ 2. ]] ",
                                   }));
  // Repeated answers stay, and empty sentence 2 leaves a gap between the bars. Only sentences 0 to
  // 2 exist, so 9 and 7 appear as #9 and #7.
  EXPECT_EQ(ListAnswers(engine), (std::vector<std::string>{
                                     " [[ 0. jak sie masz => jak sie masz ]] ",
                                     " [[ 1. jak sie masz => dobrze | | dobrze ]] ",
                                     " [[ 2. dobrze => ]] ",
                                     " [[ 3. #9 => jak sie masz | #7 ]] ",
                                 }));
  EXPECT_TRUE(ListSentences(Engine{}).empty());
  EXPECT_TRUE(ListAnswers(Engine{}).empty());
}

}  // namespace
}  // namespace gadak
