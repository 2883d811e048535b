#include "engine/listings.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/words_sentences.h"

namespace gadak {
namespace {

void AppendNumber(std::size_t number, std::string& text) {
  char digits[20];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  text.append(digits, end);
}

// RenderSentence's text, which starts with a space unless it is empty.
void AppendSentence(const Engine& engine, std::uint32_t index, std::string& text) {
  if (index >= engine.zdania.size()) {
    text += " #";
    AppendNumber(index, text);
    return;
  }
  AppendSentenceText(engine, engine.zdania[index], text);
}

// " [[ n."
void StartLine(std::size_t n, std::string& line) {
  line.assign(" [[ ");
  AppendNumber(n, line);
  line += '.';
}

// The answers name sentences all over the sentence table, and waiting for
// each in turn bounded the listing. So each line first reads the sentences of
// the entry kReadAhead lines on, which are in the cache when their turn comes.
// Loads, not __builtin_prefetch: measured on a virtual machine, the prefetch
// changed nothing, while loads let the processor have many misses in flight
// together. Reading the words ahead as well gained nothing more.
constexpr std::size_t kReadAhead = 8;

void ReadAhead(const Engine& engine, std::size_t n) {
  if (n + kReadAhead >= engine.odpowiedzi.size()) return;
  const AnswerEntry entry = engine.odpowiedzi[n + kReadAhead];
  std::uint32_t sum = 0;
  const auto read = [&](std::uint32_t s) {
    // An 80-byte record spans two cache lines, or three.
    if (s < engine.zdania.size()) {
      sum += engine.zdania[s][0] + engine.zdania[s][kSlotCount / 2] + engine.zdania[s].back();
    }
  };
  read(entry.zdanie);
  for (std::uint32_t s : entry.odp) read(s);
  // Stored, so that the loads are made.
  [[maybe_unused]] volatile std::uint32_t kept = sum;
}

// The lines of a listing are made a block at a time. Each thread makes every
// workers-th block, into slots of its own that it fills in turn, so a block
// is waited for by one maker and one taker only, and the lines waiting to be
// taken stay a few blocks, whatever the listing's length.
constexpr std::size_t kSlotsPerWorker = 2;

std::size_t Workers() {
  // One processor is left to the taker; four already make the lines faster
  // than the log takes them.
  const unsigned processors = std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(processors > 1 ? processors - 1 : 1, 1, 4);
}

struct Block {
  std::string text;               // the lines, one after another
  std::vector<std::size_t> ends;  // where each line ends in `text`
  bool full = false;              // made, and not yet taken
  std::exception_ptr failure;     // what stopped its making
};

class Makers {
 public:
  Makers(const Engine& engine, std::size_t count, ListingLine line)
      : engine_(engine),
        count_(count),
        line_(line),
        workers_(Workers()),
        slots_(workers_ * kSlotsPerWorker) {
    try {
      for (std::size_t w = 0; w < workers_; ++w) threads_.emplace_back([this, w] { Make(w); });
    } catch (const std::system_error&) {
      Stop();
      throw std::bad_alloc();
    }
  }
  ~Makers() { Stop(); }

  // Waits for block b, which the caller takes and then hands back.
  const Block& Take(std::size_t b) {
    Block& block = slots_[b % slots_.size()];
    std::unique_lock lock(mutex_);
    filled_.wait(lock, [&] { return block.full; });
    if (block.failure) std::rethrow_exception(block.failure);
    return block;
  }
  void HandBack(std::size_t b) {
    {
      const std::lock_guard lock(mutex_);
      slots_[b % slots_.size()].full = false;
    }
    emptied_.notify_all();
  }

 private:
  void Make(std::size_t w) {
    std::string made;
    for (std::size_t b = w; b * kListingBlock < count_; b += workers_) {
      Block& block = slots_[b % slots_.size()];
      {
        std::unique_lock lock(mutex_);
        emptied_.wait(lock, [&] { return stopping_ || !block.full; });
        if (stopping_) return;
      }
      try {
        block.text.clear();
        block.ends.clear();
        for (std::size_t n = b * kListingBlock; n < std::min(count_, (b + 1) * kListingBlock);
             ++n) {
          line_(engine_, n, made);
          block.text += made;
          block.ends.push_back(block.text.size());
        }
      } catch (...) {
        block.failure = std::current_exception();
      }
      {
        const std::lock_guard lock(mutex_);
        block.full = true;
      }
      filled_.notify_all();
      if (block.failure) return;
    }
  }

  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    emptied_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  const Engine& engine_;
  const std::size_t count_;
  const ListingLine line_;
  const std::size_t workers_;
  std::vector<Block> slots_;
  std::mutex mutex_;
  std::condition_variable filled_, emptied_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

std::vector<std::string> AllLines(const Engine& engine, std::size_t count, ListingLine line) {
  std::vector<std::string> lines;
  lines.reserve(count);
  MakeListing(engine, count, line, [&](std::string_view made) { lines.emplace_back(made); });
  return lines;
}

}  // namespace

void WordLine(const Engine& engine, std::size_t n, std::string& line) {
  StartLine(n, line);
  line += ' ';
  line += engine.slowa[n].Text();
  line += " ]] ";
}

void SentenceLine(const Engine& engine, std::size_t n, std::string& line) {
  StartLine(n, line);
  AppendSentence(engine, static_cast<std::uint32_t>(n), line);
  line += " ]] ";
}

void AnswerLine(const Engine& engine, std::size_t n, std::string& line) {
  ReadAhead(engine, n);
  const AnswerEntry entry = engine.odpowiedzi[n];
  StartLine(n, line);
  AppendSentence(engine, entry.zdanie, line);
  line += " =>";
  for (std::size_t i = 0; i < entry.odp.size(); ++i) {
    if (i > 0) line += " |";
    AppendSentence(engine, entry.odp[i], line);
  }
  line += " ]] ";
}

void MakeListing(const Engine& engine, std::size_t count, ListingLine line,
                 const std::function<void(std::string_view line)>& take) {
  if (count <= kListingBlock) {
    // Not worth a thread: a short listing is made sooner than one starts.
    std::string made;
    for (std::size_t n = 0; n < count; ++n) {
      line(engine, n, made);
      take(made);
    }
    return;
  }
  Makers makers(engine, count, line);
  for (std::size_t b = 0; b * kListingBlock < count; ++b) {
    const Block& block = makers.Take(b);
    std::size_t begin = 0;
    for (std::size_t end : block.ends) {
      take(std::string_view(block.text).substr(begin, end - begin));
      begin = end;
    }
    makers.HandBack(b);
  }
}

std::vector<std::string> ListWords(const Engine& engine) {
  return AllLines(engine, engine.slowa.size(), WordLine);
}

std::vector<std::string> ListSentences(const Engine& engine) {
  return AllLines(engine, engine.zdania.size(), SentenceLine);
}

std::vector<std::string> ListAnswers(const Engine& engine) {
  return AllLines(engine, engine.odpowiedzi.size(), AnswerLine);
}

}  // namespace gadak
