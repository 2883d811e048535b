#include "knowledge/teach_file.h"

#include <string>
#include <string_view>

#include "engine/code_page.h"
#include "engine/teach.h"
#include "knowledge/file_name.h"

namespace gadak {
namespace {

// Texts in Windows-1250.
constexpr std::string_view kReadError = "B\xB3\xB9" "d odczytu";
constexpr std::string_view kCannotOpen = "Nie uda\xB3o si\xEA otworzyc pliku!";
constexpr std::string_view kReadFailedAtLine = "B\xB3\xB9" "d podczas wczytywania pliku! Przerwano w wierszu ";
constexpr std::string_view kCaption = "Nauka ... ";

constexpr std::size_t kChunkSize = 1 << 16;

// The whole file, or what could be read of it; false when reading failed.
bool ReadAll(ReadableFile& file, std::string* text) {
  std::uint64_t size = 0;
  if (file.Size(&size)) text->reserve(static_cast<std::size_t>(size));
  char chunk[kChunkSize];
  for (;;) {
    std::size_t got = 0;
    if (!file.Read(chunk, sizeof chunk, &got)) return false;
    if (got == 0) return true;
    text->append(chunk, got);
  }
}

std::string ToProgramText(std::string_view bytes) {
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  std::string_view body = bytes;
  if (body.substr(0, kUtf8Mark.size()) == kUtf8Mark) body.remove_prefix(kUtf8Mark.size());
  std::string text;
  if (Utf8ToCp1250(body, &text)) return text;
  return std::string(bytes);
}

}  // namespace

void LearnFromFile(Engine& engine, const std::filesystem::path& file, Progress& progress,
                   ErrorBox& errors, ChatLog& log, FileLayer& files) {
  std::unique_ptr<ReadableFile> input = files.OpenForReading(file);
  if (!input) {
    errors.ShowError(kCannotOpen, kReadError);
    return;
  }
  std::string bytes;
  bool read_whole = ReadAll(*input, &bytes);
  read_whole = input->Close() && read_whole;
  if (!read_whole) {
    // A line cut short by the failure is not a line the file holds.
    const std::size_t last_newline = bytes.rfind('\n');
    bytes.resize(last_newline == std::string::npos ? 0 : last_newline + 1);
  }
  const std::string text = ToProgramText(bytes);

  std::int64_t line_count = 0;
  for (char c : text) line_count += c == '\n';
  if (!text.empty() && text.back() != '\n') ++line_count;

  progress.SetCaption(kCaption);
  progress.SetLabel(FileNameText(file));
  progress.SetPosition(0);
  progress.SetMaximum(line_count);
  progress.Show();

  const std::size_t words_before = engine.slowa.size();
  const std::size_t sentences_before = engine.zdania.size();
  Lesson lesson;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    LearnLine(engine, rest.substr(0, end), lesson);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    progress.Advance();
  }
  progress.Close();

  log.Append("Nauka z pliku " + FileNameText(file) + ": wiersze " + std::to_string(lesson.lines) +
             ", nowe s\xB3owa " + std::to_string(engine.slowa.size() - words_before) +
             ", nowe zdania " + std::to_string(engine.zdania.size() - sentences_before) +
             ", odpowiedzi " + std::to_string(lesson.answers));
  if (!read_whole) {
    errors.ShowError(std::string(kReadFailedAtLine) + std::to_string(line_count + 1) + ".",
                     kReadError);
  }
}

}  // namespace gadak
