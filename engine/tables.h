// The conversation engine's state: the word, sentence and answer tables, the
// sentence said last, the random source and the indexes over the tables. One
// instance lives for the whole run; every operation of the engine is a plain
// function over it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/answer_table.h"
#include "engine/index.h"
#include "engine/random.h"
#include "engine/records.h"

namespace gadak {

// The three tables as the files hold them, without any index.
struct Tables {
  WordTable slowa;
  SentenceTable zdania;
  AnswerTable odpowiedzi;

  friend bool operator==(const Tables&, const Tables&) = default;
};

// Anyone may read the tables; only the members below change them, and each
// keeps the indexes in step, so no lookup ever sees an index that does not
// match its table.
//
// Running out of memory. Any member that changes the tables may throw
// std::bad_alloc, and an append that throws may leave the indexes behind its
// table. So a change that must not be lost half-made is begun with SetMark
// and, when it throws, taken back with RollBack; one that edits the tables
// in place goes through EditTables, which undoes it itself.
//
// Both then rebuild the indexes, which is where memory could run out a second
// time. Two things make that rebuild fit: the old indexes are freed before the
// new ones are made, and they indexed at least the items the new ones index,
// in forms no smaller; and the scratch arrays a rebuild borrows while it runs
// are set aside beforehand (SetMark and EditTables allocate them, untouched,
// before anything changes, and throw if they cannot, so an action that could
// not be undone is never begun). Should the rebuild fail even so (memory too
// fragmented, or a test's allocator failing on purpose), the engine holds
// its tables, as they were, without indexes, which nothing reads meanwhile:
// the next SetMark or EditTables builds them first, or throws with nothing
// changed.
//
// Indexing meanwhile. ReplaceTablesIndexingMeanwhile builds the indexes on a
// second thread, which reads the tables and writes nothing but the indexes.
// Until it is done, anyone may read the tables, `ostatnie` and `random` on the
// engine's own thread; index() and every member that changes the tables
// first wait for it (a window that must stay drawn waits itself, polling
// IndexesReady, before it calls them). Only the engine's own thread calls
// any member. The destructor has the build stop at its next look (see
// engine/build_stop.h) and waits for that, not for the rest of it.
class Engine {
 public:
  Engine();
  ~Engine();
  // The read-only views below always refer to this object's own tables, so a
  // move takes the contents and leaves the views alone.
  Engine(Engine&& other);
  Engine& operator=(Engine&& other);

  const WordTable& slowa = tables_.slowa;
  const SentenceTable& zdania = tables_.zdania;
  const AnswerTable& odpowiedzi = tables_.odpowiedzi;
  // Waits for indexes being built meanwhile. REQUIRES: the indexes are built,
  // as they are after any member below returns normally, and after a build
  // meanwhile that did not run out of memory.
  const Indexes& index() const {
    // Checked here, so that a turn's many lookups cost no call each.
    if (builder_.joinable()) FinishBuilding();
    return *index_;
  }

  std::int32_t ostatnie = 0;  // the sentence the program said last
  RandomSource random;

  // Puts `tables` in place of the engine's and builds every index afresh.
  // Drops every mark, and the last lesson with them.
  void ReplaceTables(Tables tables);
  // Hands the tables over and leaves the engine with empty ones; with
  // ReplaceTables, lets loading reuse what the tables already hold.
  Tables TakeTables();
  // Puts `tables` in place as ReplaceTables does, and returns at once while a
  // second thread builds the indexes. Should that run out of memory, the
  // engine holds the tables without indexes, as after a failed rebuild.
  void ReplaceTablesIndexingMeanwhile(Tables tables);
  // True unless indexes are being built meanwhile; never waits.
  bool IndexesReady() const {
    return !builder_.joinable() || built_.load(std::memory_order_acquire);
  }
  // Waits for indexes being built meanwhile, and builds them when they are
  // missing. Throws std::bad_alloc, with the tables unchanged, when they
  // cannot be built.
  void WaitForIndexes();

  // Makes room in the indexes for `n` more sentences, so that appending
  // that many grows none of them on the way: only speed depends on it.
  // Throws std::bad_alloc with nothing changed. REQUIRES: n < 2^32.
  void ReserveSentences(std::size_t n);
  void AppendWord(const slowo& word);
  void AppendSentence(const Tzdanie& sentence);
  void AppendEntry(const Todpowiedz& entry);
  // REQUIRES: entry < odpowiedzi.size().
  void AppendAnswer(std::uint32_t entry, std::uint32_t value);

  // Where the tables ended and what was said last when a mark was set.
  struct Mark {
    std::size_t words = 0, sentences = 0, entries = 0;
    std::size_t answers = 0;  // answers appended to older entries under marks held before
    std::int32_t ostatnie = 0;
  };
  // Marks where the tables end now, for RollBack. While any mark is held,
  // each answer appended to an entry is remembered (4 bytes). The room a
  // rebuild borrows is set aside from the first mark on, untouched, until
  // the tables are replaced or edited. Marks nest: the one set last is
  // rolled back or dropped first. Throws std::bad_alloc, with nothing
  // changed, when that room or the indexes cannot be had.
  Mark SetMark();
  // Takes the tables and `ostatnie` back to `mark`: removes every word,
  // sentence and entry appended since and every answer appended since to an
  // older entry, then rebuilds the indexes. Costs what was appended, and one
  // rebuild; copies no table. Never throws. The mark stays held.
  // REQUIRES: `mark` is the last mark held, and only the Append members
  // changed the tables since it was set.
  void RollBack(const Mark& mark) noexcept;
  // Lets go of the last mark set, keeping what was appended since.
  void DropMark() noexcept;

  // The last lesson: a mark the engine holds itself from the start of a
  // teaching until it is undone or kept, so that the teaching can be taken
  // back whole after it ended, together with whatever the conversation learnt
  // after it. A mark cannot take the tables back across an edit, so
  // ReplaceTables and EditTables keep the lesson for good; whoever saves the
  // tables keeps it too, as the files then hold it.
  //
  // Keeps any earlier lesson for good and marks where the tables end now.
  // REQUIRES: no mark is held but the last lesson's. Throws std::bad_alloc as
  // SetMark does, with the earlier lesson kept.
  void BeginLesson();
  // Ends the lesson begun last; what it appended can be undone from now on.
  // A lesson that appended nothing leaves nothing to undo.
  void EndLesson() noexcept;
  // True while a lesson is held: begun, and neither undone nor kept.
  bool HasLesson() const { return lesson_held_; }
  // True when something was appended after the lesson ended: a turn learnt.
  bool LearntSinceLesson() const;
  // Takes the tables and `ostatnie` back to where the last lesson began, as
  // RollBack does, and lets the lesson go; nothing when none is held.
  // REQUIRES: no mark is held but the lesson's.
  void UndoLesson() noexcept;
  // Lets the last lesson go, keeping what it taught; nothing when none is held.
  void KeepLesson() noexcept;

  // Edits the tables in place with edit(Tables&) and rebuilds the indexes.
  // When the rebuild runs out of memory, undo(Tables&) must take the tables
  // back to exactly what edit found; the indexes are rebuilt for them and
  // std::bad_alloc is thrown. Neither edit nor undo may allocate. Throws
  // std::bad_alloc with nothing changed when the room for the rebuild cannot
  // be set aside first. The last lesson is kept for good once the edit is
  // made, and stays held when it is undone. REQUIRES: no mark is held but the
  // last lesson's.
  template <typename Edit, typename Undo>
  void EditTables(Edit edit, Undo undo) {
    SetAside();
    edit(tables_);
    if (BuildIndexes()) {
      KeepLesson();
      return;
    }
    undo(tables_);
    BuildIndexes();
    throw std::bad_alloc();
  }

 private:
  // In builds with checks on, aborts when an index no longer covers its table.
  void CheckIndexes() const;
  // Frees the indexes and builds them afresh, into the room they and the
  // room set aside leave; false, with no indexes, when that fails.
  bool BuildIndexes() noexcept;
  // Waits for indexes being built meanwhile; nothing when none are.
  void FinishBuilding() const;
  // Puts `tables` in place with no mark held, leaving the indexes as they are.
  void PutTables(Tables tables);
  // Sets aside the room a rebuild of the tables as they are now borrows, and
  // builds the indexes if they are missing. Throws std::bad_alloc when either
  // cannot be done, with the tables unchanged.
  void SetAside();
  // True when anything was appended since `mark`, held since.
  bool AppendedSince(const Mark& mark) const;

  Tables tables_;
  // Null after a rebuild failed, and until a build meanwhile is waited for.
  std::unique_ptr<Indexes> index_;
  // The thread building index_ meanwhile, joinable until it is waited for;
  // built_ is set once it has written index_. Mutable, as index() waits.
  mutable std::thread builder_;
  std::atomic<bool> built_{false};
  std::atomic<bool> stopping_{false};  // set as the engine goes: the build stops
  // Entries appended to while marks are held, in order; one per answer.
  std::vector<std::uint32_t> answered_;
  std::size_t marks_ = 0;  // marks held
  // The room a rebuild borrows, untouched, and its size.
  std::unique_ptr<char[]> aside_;
  std::size_t aside_size_ = 0;
  // The last lesson's mark, held while lesson_held_, and where the tables
  // ended when it ended.
  bool lesson_held_ = false;
  Mark lesson_, lesson_end_;
};

// Runs action(), which may only append, under a mark: when it throws (as
// std::bad_alloc when memory runs out), the tables and `ostatnie` go back to
// what they were and the exception goes on to the caller, which reports it.
template <typename Action>
void AllOrNothing(Engine& engine, Action action) {
  const Engine::Mark mark = engine.SetMark();
  try {
    action();
  } catch (...) {
    engine.RollBack(mark);
    engine.DropMark();
    throw;
  }
  engine.DropMark();
}

// Uniform over 0 .. n-1, and 0 when n is 0: the one source of every choice.
std::uint64_t Random(Engine& engine, std::uint64_t n);

// Lines the engine says or echoes go to a log owned by the caller.
class ChatLog {
 public:
  virtual ~ChatLog() = default;
  virtual void Append(std::string_view line) = 0;
};

}  // namespace gadak
