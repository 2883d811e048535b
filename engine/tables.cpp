#include "engine/tables.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/build_stop.h"

namespace gadak {
namespace {

// The indexes of `tables`, built afresh; throws std::bad_alloc, and
// BuildStopped when a build meanwhile is asked to stop.
std::unique_ptr<Indexes> IndexesOf(const Tables& tables) {
  auto fresh = std::make_unique<Indexes>();
  // New indexes are already those of empty tables, as in a new engine; a
  // rebuild over nothing would cost each load (TakeTables) a few dozen
  // allocations.
  if (!tables.slowa.empty() || !tables.zdania.empty() || !tables.odpowiedzi.empty()) {
    fresh->words.Rebuild(tables.slowa);
    StopPoint();
    SignatureWords rarest;
    fresh->sentences.Rebuild(tables.zdania, tables.slowa.size(), &rarest);
    StopPoint();
    fresh->answers.Rebuild(tables.odpowiedzi, fresh->sentences, tables.slowa.size(), rarest);
  }
  return fresh;
}

}  // namespace

#if !defined(NDEBUG) || defined(GADAK_CHECK_INDEXES)
constexpr bool kCheckIndexes = true;
#else
constexpr bool kCheckIndexes = false;
#endif

Engine::Engine() : index_(std::make_unique<Indexes>()) {}

Engine::~Engine() {
  // Nobody will read what a build meanwhile makes now: it stops at its next
  // look, instead of holding up the end of the program for seconds.
  stopping_.store(true, std::memory_order_relaxed);
  FinishBuilding();
}

Engine::Engine(Engine&& other) : Engine() { *this = std::move(other); }

Engine& Engine::operator=(Engine&& other) {
  // Neither thread may go on reading the tables it was given once they move.
  FinishBuilding();
  other.FinishBuilding();
  ostatnie = other.ostatnie;
  random = std::move(other.random);
  tables_ = std::move(other.tables_);
  index_ = std::move(other.index_);
  answered_ = std::move(other.answered_);
  marks_ = std::exchange(other.marks_, 0);
  aside_ = std::move(other.aside_);
  aside_size_ = std::exchange(other.aside_size_, 0);
  lesson_held_ = std::exchange(other.lesson_held_, false);
  lesson_ = other.lesson_;
  lesson_end_ = other.lesson_end_;
  return *this;
}

void Engine::ReplaceTables(Tables tables) {
  PutTables(std::move(tables));
  if (!BuildIndexes()) throw std::bad_alloc();
}

Tables Engine::TakeTables() {
  FinishBuilding();
  Tables taken = std::move(tables_);
  ReplaceTables({});
  return taken;
}

void Engine::ReplaceTablesIndexingMeanwhile(Tables tables) {
  PutTables(std::move(tables));
  // Freed first, as BuildIndexes does: the old indexes' room is the new ones'.
  index_.reset();
  built_.store(false, std::memory_order_relaxed);
  try {
    builder_ = std::thread([this] {
      const StopBuildingWhen stop(stopping_);
      try {
        index_ = IndexesOf(tables_);
      } catch (const std::bad_alloc&) {
        // Left without indexes: the next wait for them tries again.
      } catch (const BuildStopped&) {
        // The engine is going, and its tables with it.
      }
      built_.store(true, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    // No thread to be had: built here, as ReplaceTables does.
    if (!BuildIndexes()) throw std::bad_alloc();
  }
}

void Engine::PutTables(Tables tables) {
  FinishBuilding();
  tables_ = std::move(tables);
  answered_.clear();
  marks_ = 0;
  lesson_held_ = false;
  aside_.reset();
  aside_size_ = 0;
}

void Engine::WaitForIndexes() {
  FinishBuilding();
  if (index_ == nullptr && !BuildIndexes()) throw std::bad_alloc();
}

void Engine::FinishBuilding() const {
  if (!builder_.joinable()) return;
  builder_.join();
  if (index_ != nullptr) CheckIndexes();
}

void Engine::ReserveSentences(std::size_t n) {
  FinishBuilding();
  index_->sentences.Reserve(tables_.zdania, n);
}

void Engine::AppendWord(const slowo& word) {
  FinishBuilding();
  tables_.slowa.push_back(word);
  index_->words.Appended(tables_.slowa);
  CheckIndexes();
}

void Engine::AppendSentence(const Tzdanie& sentence) {
  FinishBuilding();
  tables_.zdania.push_back(sentence);
  index_->sentences.Appended(tables_.zdania, tables_.slowa.size());
  index_->answers.SentenceAppended(tables_.zdania, index_->sentences, tables_.slowa.size());
  CheckIndexes();
}

void Engine::AppendEntry(const Todpowiedz& entry) {
  FinishBuilding();
  tables_.odpowiedzi.push_back(entry);
  index_->answers.EntryAppended(tables_.zdania, tables_.odpowiedzi, index_->sentences,
                                tables_.slowa.size());
  CheckIndexes();
}

void Engine::AppendAnswer(std::uint32_t entry, std::uint32_t value) {
  FinishBuilding();
  // Remembered first, so that an answer is never in the table unremembered.
  if (marks_ > 0) answered_.push_back(entry);
  try {
    // The indexes look at which sentence an entry answers, never at its answers.
    tables_.odpowiedzi.AppendAnswer(entry, value);
  } catch (...) {
    if (marks_ > 0) answered_.pop_back();
    throw;
  }
}

Engine::Mark Engine::SetMark() {
  SetAside();
  ++marks_;
  return {slowa.size(), zdania.size(), odpowiedzi.size(), answered_.size(), ostatnie};
}

void Engine::RollBack(const Mark& mark) noexcept {
  FinishBuilding();
  // Last in, first out: each remembered answer is the last of its list.
  while (answered_.size() > mark.answers) {
    const std::uint32_t entry = answered_.back();
    answered_.pop_back();
    if (entry < mark.entries) tables_.odpowiedzi.PopAnswer(entry);
  }
  while (odpowiedzi.size() > mark.entries) tables_.odpowiedzi.PopEntry();
  tables_.zdania.resize(mark.sentences);
  tables_.slowa.resize(mark.words);
  ostatnie = mark.ostatnie;
  BuildIndexes();
}

void Engine::DropMark() noexcept {
  if (--marks_ > 0) return;
  // No mark is left to go back to, so nothing more need be remembered. The
  // room set aside stays for the next mark: a turn marks every time.
  answered_.clear();
}

void Engine::BeginLesson() {
  KeepLesson();
  lesson_ = SetMark();
  lesson_end_ = lesson_;
  lesson_held_ = true;
}

void Engine::EndLesson() noexcept {
  if (!lesson_held_) return;
  if (!AppendedSince(lesson_)) {
    KeepLesson();
    return;
  }
  lesson_end_ = {slowa.size(), zdania.size(), odpowiedzi.size(), answered_.size(), ostatnie};
}

bool Engine::LearntSinceLesson() const { return lesson_held_ && AppendedSince(lesson_end_); }

bool Engine::AppendedSince(const Mark& mark) const {
  // Answers to older entries count in answered_, while a mark is held.
  return slowa.size() != mark.words || zdania.size() != mark.sentences ||
         odpowiedzi.size() != mark.entries || answered_.size() != mark.answers;
}

void Engine::UndoLesson() noexcept {
  if (!lesson_held_) return;
  RollBack(lesson_);
  KeepLesson();
}

void Engine::KeepLesson() noexcept {
  if (!lesson_held_) return;
  lesson_held_ = false;
  DropMark();
}

void Engine::SetAside() {
  // First, as building frees what is set aside.
  WaitForIndexes();
  const std::size_t words = tables_.slowa.size();
  const std::size_t sentences = tables_.zdania.size();
  const std::size_t needed =
      SentenceIndex::RebuildScratch(sentences, words) + AnswerIndex::RebuildScratch(words);
  if (needed > aside_size_) {
    aside_.reset();
    aside_size_ = 0;
    // Allocated and never written, so that it costs address space only; an
    // eighth more, so that a conversation's growth does not ask for it anew
    // at every turn.
    const std::size_t room = needed + needed / 8;
    aside_.reset(new char[room]);
    aside_size_ = room;
  }
}

bool Engine::BuildIndexes() noexcept {
  FinishBuilding();
  // What the old indexes and the room set aside held is the new ones' room.
  index_.reset();
  aside_.reset();
  const std::size_t aside_size = std::exchange(aside_size_, 0);
  try {
    index_ = IndexesOf(tables_);
  } catch (const std::bad_alloc&) {
    return false;
  }
  CheckIndexes();
  // A mark still held may be rolled back to again: the room goes back aside
  // if it can be had.
  if (marks_ > 0) {
    aside_.reset(new (std::nothrow) char[aside_size]);
    if (aside_ != nullptr) aside_size_ = aside_size;
  }
  return true;
}

void Engine::CheckIndexes() const {
  if constexpr (kCheckIndexes) {
    if (index_->words.Size() != tables_.slowa.size() ||
        index_->sentences.Size() != tables_.zdania.size() ||
        index_->answers.SentenceCount() != tables_.zdania.size() ||
        index_->answers.EntryCount() != tables_.odpowiedzi.size()) {
      std::fputs("gadak: an index does not match its table\n", stderr);
      std::abort();
    }
  }
}

std::uint64_t Random(Engine& engine, std::uint64_t n) { return engine.random.Draw(n); }

}  // namespace gadak
