#include "knowledge/teach_file.h"

#include <new>
#include <string>
#include <string_view>

#include "engine/code_page.h"
#include "engine/teach.h"
#include "engine/words_sentences.h"
#include "knowledge/failure_reasons.h"
#include "knowledge/file_messages.h"
#include "knowledge/file_name.h"

namespace gadak {
namespace {

using messages::WithLine;

const std::string_view& kReadError = messages::kReadCaption;
constexpr std::string_view kCannotOpen = "Nie udało się otworzyc pliku!"_cp1250;
constexpr std::string_view kReadFailedAtLine =
    "Błąd podczas wczytywania pliku! Przerwano w wierszu "_cp1250;
constexpr std::string_view kCaption = "Nauka ... "_cp1250;
constexpr std::string_view kLearning = "Nauka z pliku"_cp1250;
constexpr std::string_view kNothingLearnt =
    "Przerwano naukę: nic z tego pliku nie zostało zapamiętane."_cp1250;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::size_t kChunkSize = 1 << 16;

// Calls take(bytes) for each chunk of the file, front to back; false when
// reading failed. Memory stays one chunk, whatever the file's size.
template <typename Take>
bool ForEachChunk(ReadableFile& file, Take take) {
  std::string chunk(kChunkSize, '\0');
  for (;;) {
    std::size_t got = 0;
    if (!file.Read(chunk.data(), chunk.size(), &got)) return false;
    if (got == 0) return true;
    take(std::string_view(chunk.data(), got));
  }
}

// Where a chunk of UTF-8 can be cut: before a last character it does not hold whole.
std::size_t WholeCharacters(std::string_view bytes) {
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

// Turns UTF-8 arriving in chunks into Windows-1250, or passes the bytes as
// they are. `valid` becomes false at the first piece that is not UTF-8.
class Decoder {
 public:
  explicit Decoder(bool utf8) : utf8_(utf8) {}
  bool valid = true;

  template <typename Emit>
  void Feed(std::string_view bytes, Emit emit) {
    if (!utf8_) return emit(bytes);
    pending_.append(bytes);
    std::string_view body = pending_;
    if (at_start_ && body.size() < kUtf8Mark.size() && kUtf8Mark.starts_with(body)) return;
    if (at_start_ && body.starts_with(kUtf8Mark)) body.remove_prefix(kUtf8Mark.size());
    at_start_ = false;
    const std::size_t whole = WholeCharacters(body);
    std::string text;
    if (!Utf8ToCp1250(body.substr(0, whole), &text)) valid = false;
    pending_ = std::string(body.substr(whole));
    emit(text);
  }
  // The end of the text: a character cut short there is not UTF-8.
  void Finish() {
    if (utf8_ && !pending_.empty() && !(at_start_ && kUtf8Mark.starts_with(pending_))) {
      valid = false;
    }
  }

 private:
  bool utf8_;
  bool at_start_ = true;
  std::string pending_;  // at most a mark or a character cut by the chunk's end
};

// Keeps of each line only what learning it reads, so that memory depends on
// what is learnt and not on the longest line: the first 20 tokens, each cut
// to its first 21 characters (a stored word keeps 20; the 21st says it was
// longer), and whether the line is blank.
class LineCutter {
 public:
  // Calls learn(line) for each line ended by '\n'; the line is valid during the call.
  template <typename Learn>
  void Feed(std::string_view text, Learn learn) {
    for (char c : text) {
      if (c == '\n') {
        learn(Cut());
        Reset();
      } else {
        Push(c);
      }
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
  bool utf8 = true;        // the text read whole is UTF-8
  std::int64_t lines = 0;  // whole lines, and a last line without '\n'
  bool read_whole = true;
};

// Reads the file once without keeping it: whether it is UTF-8, and its lines.
// After a failed read only the lines ended before it count.
Survey SurveyFile(ReadableFile& file) {
  Survey survey;
  Decoder decoder(true);
  std::int64_t newlines = 0;
  std::uint64_t size = 0;
  bool marked = false;
  bool valid_at_newline = true;
  bool open_line = false;
  // A newline byte is a newline in either encoding, and is never part of
  // another UTF-8 character: lines are counted on the bytes.
  survey.read_whole = ForEachChunk(file, [&](std::string_view bytes) {
    if (size == 0) marked = bytes.starts_with(kUtf8Mark);
    size += bytes.size();
    decoder.Feed(bytes, [](std::string_view) {});
    for (char c : bytes) {
      if (c == '\n') {
        ++newlines;
        valid_at_newline = decoder.valid;
      }
    }
    open_line = bytes.back() != '\n';
  });
  if (survey.read_whole) {
    decoder.Finish();
    survey.utf8 = decoder.valid;
    // A mark alone is an empty UTF-8 text.
    if (survey.utf8 && marked && size == kUtf8Mark.size()) open_line = false;
    survey.lines = newlines + (open_line ? 1 : 0);
  } else {
    survey.utf8 = valid_at_newline;
    survey.lines = newlines;
  }
  return survey;
}

}  // namespace

void LearnFromFile(Engine& engine, const std::filesystem::path& file, Progress& progress,
                   ErrorBox& errors, ChatLog& log, FileLayer& files) {
  std::unique_ptr<ReadableFile> input = files.OpenForReading(file);
  if (!input) {
    errors.ShowError(kCannotOpen, kReadError);
    return;
  }
  // Read twice, so that neither the file nor a line of it is ever held whole:
  // first to learn whether it is UTF-8 and how many lines it has.
  Survey survey = SurveyFile(*input);
  survey.read_whole = input->Close() && survey.read_whole;
  input = files.OpenForReading(file);
  if (!input) {
    errors.ShowError(kCannotOpen, kReadError);
    return;
  }

  progress.SetCaption(kCaption);
  progress.SetLabel(FileNameText(file));
  progress.SetPosition(0);
  progress.SetMaximum(survey.lines);
  progress.Show();

  const std::size_t words_before = engine.slowa.size();
  const std::size_t sentences_before = engine.zdania.size();
  Lesson lesson;
  std::int64_t learnt = 0;
  const auto learn = [&](std::string_view line) {
    // A line the survey did not see whole is not a line the file holds.
    if (learnt == survey.lines) return;
    LearnLine(engine, line, lesson);
    ++learnt;
    progress.Advance();
  };
  Decoder decoder(survey.utf8);
  LineCutter cutter;
  bool read_again = false;
  try {
    // Either the whole file is learnt and the log says so, or, when memory
    // runs out, none of it.
    AllOrNothing(engine, [&] {
      read_again = ForEachChunk(*input, [&](std::string_view bytes) {
        decoder.Feed(bytes, [&](std::string_view text) { cutter.Feed(text, learn); });
      });
      if (read_again && survey.read_whole) cutter.Finish(learn);
      log.Append("Nauka z pliku " + FileNameText(file) + ": wiersze " +
                 std::to_string(lesson.lines) + std::string(", nowe słowa "_cp1250) +
                 std::to_string(engine.slowa.size() - words_before) + ", nowe zdania " +
                 std::to_string(engine.zdania.size() - sentences_before) + ", odpowiedzi " +
                 std::to_string(lesson.answers));
    });
  } catch (const std::bad_alloc&) {
    input->Close();
    progress.Close();
    errors.ShowError(WithLine(kNothingLearnt, reasons::kNoMemory), kLearning);
    return;
  }
  input->Close();
  progress.Close();
  if (!survey.read_whole || !read_again) {
    errors.ShowError(std::string(kReadFailedAtLine) + std::to_string(learnt + 1) + ".", kReadError);
  }
}

}  // namespace gadak
