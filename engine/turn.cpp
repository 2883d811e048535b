#include "engine/turn.h"

#include "engine/answers.h"
#include "engine/code_page.h"
#include "engine/words_sentences.h"

namespace gadak {

const std::array<std::string_view, kStockReplyCount> odzywki = {
    "masz ryj jak "_cp1250,
    "eee?"_cp1250,
    "co?"_cp1250,
    "że jak?"_cp1250,
    "nie czaje..."_cp1250,
    "głupi jestes!"_cp1250,
    "mówże po ludzku..."_cp1250,
    "nie bardzo rozumiem..."_cp1250,
    "dopiero się uczę, musisz być wyrozumiały."_cp1250,
    "bądź cierpliwy!"_cp1250,
    "musisz mnie nauczyć mówić :)"_cp1250,
    "jestem zajebisty, ale nie aż tak!"_cp1250,
    "zawsze byłeś tępy, ale żeby aż tak..."_cp1250,
    "przechodzisz samego siebie, nawet ja nie rozumiem!"_cp1250,
    "musze sprawdzić w encyklopedii, o co ci chodzi"_cp1250,
    "wytłumacz mi to!"_cp1250,
};

namespace {

// Says one of the answers of entry `e`; kNothing when the entry holds none
// that can be said.
Reply SayAnswer(Engine& engine, std::uint32_t e, ChatLog& log) {
  const AnswerEntry entry = engine.odpowiedzi[e];
  if (entry.odp.empty()) return {};
  const std::uint32_t r = entry.odp[Random(engine, entry.odp.size())];
  if (r >= engine.zdania.size()) return {};
  log.Append(RenderSentence(engine, engine.zdania[r]));
  engine.ostatnie = static_cast<std::int32_t>(r);
  return {Reply::Kind::kAnswer, e, entry.zdanie, r};
}

void SayStockReply(Engine& engine, const std::string& line, Learning learning, ChatLog& log) {
  const std::uint64_t b = Random(engine, kStockReplyCount);
  std::string reply(odzywki[b]);
  if (b == 0) reply += line;
  log.Append(reply);
  if (learning == Learning::kOff) {
    // A reply the tables do not hold leaves nothing to answer, as at start-up.
    const std::uint32_t said = FindSentence(engine, TokenizeKnown(engine, reply));
    engine.ostatnie = said < engine.zdania.size() ? static_cast<std::int32_t>(said) : 0;
    return;
  }
  // The stock reply is learnt as a sentence but never filed as an answer.
  const Tzdanie q2 = Tokenize(engine, reply);
  if (!SentenceExists(engine, q2)) AddSentence(engine, q2);
  engine.ostatnie = static_cast<std::int32_t>(FindSentence(engine, q2));
}

// The sentence whose answers reply to `q`, found without learning; the table's
// length when no sentence resembles it.
std::uint32_t KnownSentence(Engine& engine, const Tzdanie& q) {
  if (SentenceExists(engine, q)) return FindSentence(engine, q);
  if (SimilarSentenceExists(engine, q)) return PickSimilarSentence(engine, q);
  return static_cast<std::uint32_t>(engine.zdania.size());
}

// The learning turn's sentence: the line is learnt and, when `file`, filed as
// an answer to `ostatnie`.
std::uint32_t LearntSentence(Engine& engine, const Tzdanie& q, bool file) {
  std::uint32_t a;
  if (SentenceExists(engine, q)) {
    a = FindSentence(engine, q);
    if (file) RecordAnswer(engine, a);
  } else if (SimilarSentenceExists(engine, q)) {
    AddSentence(engine, q);
    if (file) RecordAnswer(engine, FindSentence(engine, q));
    // The sentence just added matches itself in every pass, so it may be drawn.
    a = PickSimilarSentence(engine, q);
  } else {
    AddSentence(engine, q);
    a = FindSentence(engine, q);
    if (file) RecordAnswer(engine, a);
  }
  return a;
}

}  // namespace

Turn Send(Engine& engine, std::string_view text, ChatLog& log, Learning learning) {
  const std::string line = LowerCaseAscii(text);
  log.Append(" <TY> " + line);
  const std::uint32_t a =
      learning == Learning::kOff
          ? KnownSentence(engine, TokenizeKnown(engine, line))
          : LearntSentence(engine, Tokenize(engine, line), learning == Learning::kOn);

  // Only a turn that learns nothing meets a line unlike every sentence, and
  // then there are no answers to look up.
  const bool known = a < engine.zdania.size();
  Reply reply;
  if (known && KeyExists(engine, a)) {
    reply = SayAnswer(engine, FindKey(engine, a), log);
  } else if (known && SimilarKeyExists(engine, a)) {
    reply = SayAnswer(engine, PickSimilarKey(engine, a), log);
  }
  if (reply.kind == Reply::Kind::kNothing) {
    SayStockReply(engine, line, learning, log);
    reply.kind = Reply::Kind::kStockReply;
  }
  return {line, reply};
}

Reply IdleRemark(Engine& engine, ChatLog& log) {
  if (engine.zdania.empty()) return {};
  const std::uint64_t a = Random(engine, engine.zdania.size());
  log.Append(RenderSentence(engine, engine.zdania[a]));
  engine.ostatnie = static_cast<std::int32_t>(a);
  return {Reply::Kind::kIdleRemark};
}

}  // namespace gadak
