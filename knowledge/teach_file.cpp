#include "knowledge/teach_file.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "engine/code_page.h"
#include "engine/teach.h"
#include "engine/words_sentences.h"
#include "knowledge/counts_text.h"
#include "knowledge/failure_reasons.h"
#include "knowledge/file_messages.h"
#include "knowledge/file_name.h"
#include "knowledge/lesson.h"
#include "knowledge/text_decoder.h"

namespace gadak {
namespace {

using messages::WithLine;

const std::string_view& kReadError = messages::kReadCaption;
constexpr std::string_view kReadFailedAtLine =
    "Błąd podczas wczytywania pliku! Przerwano w wierszu "_cp1250;

constexpr std::size_t kChunkSize = 1 << 16;

// A file's lines bound the sentences it adds, so room for that many is made
// in the indexes before the first is learnt: the sentence hash grown once,
// not step by step, each step moving every sentence already there. Up to
// this many: past it the hash grows on as the sentences come, so that a file
// of blank or repeated lines never holds more than 32 MB of cells unfilled.
constexpr std::int64_t kSentencesReservedAtMost = std::int64_t{1} << 21;

// Calls take(bytes) for each chunk of the file, front to back, until it
// returns false; false when reading failed. Memory stays one chunk, whatever
// the file's size.
template <typename Take>
bool ForEachChunk(ReadableFile& file, Take take) {
  std::string chunk(kChunkSize, '\0');
  for (;;) {
    std::size_t got = 0;
    if (!file.Read(chunk.data(), chunk.size(), &got).ok()) return false;
    if (got == 0 || !take(std::string_view(chunk.data(), got))) return true;
  }
}

// Keeps of each line only what learning it reads, so that memory depends on
// what is learnt and not on the longest line: the first 20 tokens, each cut
// to its first 21 characters (a stored word keeps 20; the 21st says it was
// longer), and whether the line is blank.
class LineCutter {
 public:
  // Calls learn(line) for each line ended by '\n'; the line is valid during the call.
  template <typename Learn>
  void Feed(std::string_view text, Learn learn) {
    for (;;) {
      const std::size_t end = text.find('\n');
      const std::string_view piece = text.substr(0, end);
      if (end == std::string_view::npos) {
        PushAll(piece);
        return;
      }
      // Most lines lie whole in the text and are kept as they are: they are
      // learnt from where they lie, not copied.
      if (!started_ && KeptWhole(piece)) {
        learn(piece);
      } else {
        PushAll(piece);
        learn(Cut());
        Reset();
      }
      text.remove_prefix(end + 1);
    }
  }
  // The last line, when the text does not end with '\n'.
  template <typename Learn>
  void Finish(Learn learn) {
    if (started_) learn(Cut());
    Reset();
  }

 private:
  static bool IsBlankCharacter(char c) { return c == ' ' || c == '\t' || c == '\r'; }

  // Whether a whole line is cut to itself: fewer than 20 delimiters, and no
  // token past 21 characters.
  static bool KeptWhole(std::string_view line) {
    std::size_t delimiters = 0;
    std::size_t token_length = 0;
    for (char c : line) {
      if (IsDelimiter(c)) {
        if (++delimiters == kSlotCount) return false;
        token_length = 0;
      } else if (++token_length > kMaxWordLength + 1) {
        return false;
      }
    }
    return true;
  }

  void PushAll(std::string_view text) {
    for (char c : text) Push(c);
  }

  void Push(char c) {
    started_ = true;
    const bool blank = IsBlankCharacter(c);
    nonblank_ = nonblank_ || !blank;
    if (full_) return;
    if (IsDelimiter(c)) {
      line_ += c;
      token_length_ = 0;
      full_ = ++delimiters_ == kSlotCount;
      return;
    }
    if (token_length_ <= kMaxWordLength) {
      line_ += c;
    } else if (!blank) {
      // The 21st character stands for all the token's characters from it on:
      // only whether it exists counts, and whether the line is blank.
      line_.back() = c;
    }
    ++token_length_;
  }

  std::string_view Cut() {
    // Tokenizing stops at the 20th delimiter and never reads this.
    if (full_ && nonblank_) line_ += 'x';
    return line_;
  }
  // Keeps the line's buffer, so that a line costs no allocation.
  void Reset() {
    std::string buffer = std::move(line_);
    buffer.clear();
    *this = LineCutter();
    line_ = std::move(buffer);
  }

  std::string line_;
  std::size_t token_length_ = 0;
  std::size_t delimiters_ = 0;
  bool full_ = false;      // 20 tokens ended: the rest of the line is not read
  bool nonblank_ = false;  // the line holds more than spaces, tabs and carriage returns
  bool started_ = false;
};

// What a first reading tells before anything is learnt.
struct Survey {
  TextEncoding encoding = TextEncoding::kUtf8;
  std::uint64_t utf8_characters = 0;  // read as UTF-8, beyond ASCII
  std::int64_t lines = 0;             // whole lines, and a last line without '\n'
  bool read_whole = true;
};

// Reads the file once without keeping it: its encoding, and its lines. After
// a failed read only the lines ended before it count.
Survey SurveyFile(ReadableFile& file) {
  Survey survey;
  TextDecoder decoder(TextEncoding::kUtf8);
  std::int64_t newlines = 0;
  bool open_line = false;
  // A newline is the same in every encoding's text, and is never part of
  // another character: lines are counted on any reading of the file.
  const auto count = [&](std::string_view text) {
    if (text.empty()) return;
    newlines += std::count(text.begin(), text.end(), '\n');
    open_line = text.back() != '\n';
  };
  survey.read_whole = ForEachChunk(file, [&](std::string_view bytes) {
    count(decoder.Decode(bytes));
    return true;
  });
  if (survey.read_whole) count(decoder.Finish());
  survey.encoding = decoder.Verdict();
  survey.utf8_characters = decoder.Utf8Characters();
  survey.lines = newlines + (survey.read_whole && open_line ? 1 : 0);
  return survey;
}

// A line for the log when the text was not all in the encoding it was read in.
std::string EncodingWarning(const std::filesystem::path& file, const Survey& survey,
                            const TextDecoder& decoder) {
  const std::string name = FileNameText(file);
  switch (decoder.Encoding()) {
    case TextEncoding::kUtf8:
      if (decoder.Stray() == 0) return {};
      return "Uwaga: plik " + name +
             std::string(" nie jest cały w UTF-8; bajty odczytane jako Windows-1250: "_cp1250) +
             std::to_string(decoder.Stray());
    case TextEncoding::kWindows1250:
      if (survey.utf8_characters == 0) return {};
      return "Uwaga: plik " + name +
             std::string(" odczytano jako Windows-1250, choć ma znaki w UTF-8: "_cp1250) +
             std::to_string(survey.utf8_characters);
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be:
      if (decoder.Stray() == 0) return {};
      return "Uwaga: plik " + name +
             std::string(" (UTF-16) ma błędne znaki, zastąpione znakiem ?: "_cp1250) +
             std::to_string(decoder.Stray());
  }
  return {};
}

}  // namespace

bool CountDialogues(const std::filesystem::path& file, DialogueTotals* totals, FileLayer& files) {
  *totals = {};
  std::unique_ptr<ReadableFile> input;
  if (!files.OpenForReading(file, &input).ok()) return false;
  bool in_dialogue = false;
  const auto count = [&](std::string_view line) {
    // Whether a line is blank is the same in every encoding's text.
    const bool blank = line.find_first_not_of(" \t\r") == std::string_view::npos;
    if (!blank) {
      ++totals->lines;
      if (!in_dialogue) ++totals->dialogues;
    }
    in_dialogue = !blank;
  };
  TextDecoder decoder(TextEncoding::kUtf8);
  LineCutter cutter;
  const bool read = ForEachChunk(*input, [&](std::string_view bytes) {
    cutter.Feed(decoder.Decode(bytes), count);
    return true;
  });
  if (read) {
    cutter.Feed(decoder.Finish(), count);
    cutter.Finish(count);
  }
  return input->Close().ok() && read;
}

bool LearnFromFile(Engine& engine, const std::filesystem::path& file, Progress& progress,
                   ErrorBox& errors, ChatLog& log, FileLayer& files) {
  std::unique_ptr<ReadableFile> input;
  if (!files.OpenForReading(file, &input).ok()) {
    errors.ShowError(messages::kCannotOpenLesson, kReadError);
    return false;
  }
  // Read twice, so that neither the file nor a line of it is ever held whole:
  // first to learn its encoding and how many lines it has.
  Survey survey = SurveyFile(*input);
  survey.read_whole = input->Close().ok() && survey.read_whole;
  input.reset();
  if (!files.OpenForReading(file, &input).ok()) {
    errors.ShowError(messages::kCannotOpenLesson, kReadError);
    return false;
  }

  progress.SetCaption(messages::kLearningProgress);
  progress.SetLabel(FileNameText(file));
  progress.SetPosition(0);
  progress.SetMaximum(survey.lines);
  progress.Show();

  const std::size_t words_before = engine.slowa.size();
  const std::size_t sentences_before = engine.zdania.size();
  Lesson lesson;
  std::int64_t learnt = 0;
  bool stopped = false;
  const auto learn = [&](std::string_view line) {
    // A line the survey did not see whole is not a line the file holds.
    if (stopped || learnt == survey.lines) return;
    LearnLine(engine, line, lesson);
    ++learnt;
    progress.Advance();
    stopped = progress.StopRequested();
  };
  TextDecoder decoder(survey.encoding);
  LineCutter cutter;
  bool read_again = false;
  LessonEnd end = LessonEnd::kLearnt;
  try {
    // Either the whole file is learnt and the log says so, or, when memory
    // runs out or the user stops it, none of it.
    end = RunLesson(engine, progress, log, FileNameText(file), [&] {
      engine.ReserveSentences(
          static_cast<std::size_t>(std::min(survey.lines, kSentencesReservedAtMost)));
      read_again = ForEachChunk(*input, [&](std::string_view bytes) {
        cutter.Feed(decoder.Decode(bytes), learn);
        return !stopped;
      });
      if (stopped) return;
      if (read_again && survey.read_whole) {
        cutter.Feed(decoder.Finish(), learn);
        cutter.Finish(learn);
      }
      if (stopped) return;
      const LessonCounts counts = {.units = lesson.lines,
                                   .words = engine.slowa.size() - words_before,
                                   .sentences = engine.zdania.size() - sentences_before,
                                   .answers = lesson.answers,
                                   .lost = decoder.Lost()};
      log.Append(LessonSummary(FileNameText(file), "wierszy", counts));
      if (const std::string warning = EncodingWarning(file, survey, decoder); !warning.empty()) {
        log.Append(warning);
      }
    });
  } catch (const std::bad_alloc&) {
    input->Close();
    progress.Close();
    errors.ShowError(WithLine(messages::kNothingLearnt, reasons::kNoMemory), messages::kLearning);
    return false;
  }
  input->Close();
  progress.Close();
  if (end == LessonEnd::kStopped) return false;
  const bool learnt_any = lesson.answers > 0 || engine.slowa.size() > words_before ||
                          engine.zdania.size() > sentences_before;
  if (!survey.read_whole || !read_again) {
    errors.ShowError(std::string(kReadFailedAtLine) + std::to_string(learnt + 1) + ".", kReadError);
  }
  return learnt_any;
}

}  // namespace gadak
