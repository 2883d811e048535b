/*
 * Turns the engine's sentence and answer tables into UTF-8 text and hands it to a ReplacingWriter.
 * The target is compared with the knowledge files before the writer creates anything; then come
 * the single sentences, the sentence and answer pairs, and the commit. One Status runs through
 * both loops, so the first failed append stops further writing, skips the commit and supplies the
 * reason shown at the end.
 */
#include "knowledge/dialogue_export.h"

#include <string>
#include <string_view>

#include "engine/code_page.h"
#include "engine/teach.h"
#include "knowledge/file_messages.h"
#include "knowledge/file_name.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/record_files.h"

namespace gadak {
namespace {

using messages::kSaveCaption;
using messages::kSaving;
using messages::kWriteFailed;
using messages::WithLine;

constexpr std::string_view kCannotCreate = "Nie udało się utworzyc pliku!"_cp1250;
constexpr std::string_view kKnowledgeFile =
    "Nie można zapisać rozmów w miejsce pliku wiedzy programu: "_cp1250;
constexpr std::string_view kChooseAnother = "Wybierz inny plik."_cp1250;

// The knowledge file that replacing `file` would replace, or "" when none.
// Identity decides where both files exist; a name can still say it when the
// knowledge file is yet to be written.
std::string ReplacedKnowledgeFile(FileLayer& files, const std::filesystem::path& file,
                                  const std::filesystem::path& knowledge_folder) {
  std::filesystem::path replaced;
  // A replacement lands on the file a link leads to, so that file is compared, not the link's own
  // name. When the links cannot be followed, the path is compared as given.
  if (!files.ReplacedFile(file, &replaced).ok()) replaced = file;
  for (const char* name : kKnowledgeFileNames) {
    if (files.SameFile(replaced, knowledge_folder / name)) return name;
  }
  return {};
}

}  // namespace

void SaveAsDialogues(const Engine& engine, const std::filesystem::path& file,
                     const std::filesystem::path& knowledge_folder, Progress& progress,
                     ErrorBox& errors, ChatLog& log, FileLayer& files) {
  if (const std::string knowledge = ReplacedKnowledgeFile(files, file, knowledge_folder);
      !knowledge.empty()) {
    errors.ShowError(WithLine(std::string(kKnowledgeFile) + knowledge + ".", kChooseAnother),
                     kSaveCaption);
    return;
  }
  ReplacingWriter out(files, file);
  if (const Status created = out.Create(); !created.ok()) {
    errors.ShowError(WithLine(kCannotCreate, created.reason()), kSaveCaption);
    return;
  }
  progress.SetCaption(kSaving);
  progress.SetLabel(FileNameText(file));
  progress.SetPosition(0);
  progress.SetMaximum(static_cast<std::int64_t>(engine.zdania.size() + engine.odpowiedzi.size()));
  progress.Show();

  const std::size_t sentences = engine.zdania.size();
  Status written;
  std::string text;
  // Which of two alike sentences a line is taken for depends on which was
  // learnt first, so every sentence comes first on its own, in table order.
  for (std::uint32_t s = 0; s < sentences && written.ok(); ++s) {
    text.clear();
    AppendCp1250AsUtf8(LessonLine(engine, s), &text);
    // The blank line ends the dialogue; without it the next sentence would read as an answer to
    // this one.
    text += "\n\n";
    written = out.Append(text.data(), text.size());
    progress.Advance();
  }
  std::uint64_t dialogues = 0;
  for (std::size_t e = 1; e < engine.odpowiedzi.size() && written.ok(); ++e) {
    const AnswerEntry entry = engine.odpowiedzi[e];
    if (entry.zdanie < sentences) {
      std::string sentence;
      AppendCp1250AsUtf8(LessonLine(engine, entry.zdanie), &sentence);
      sentence += '\n';
      for (std::uint32_t v : entry.odp) {
        // The status is tested here too, because the outer loop looks at it only between entries:
        // a later append that succeeded would otherwise overwrite the failure.
        if (v >= sentences || !written.ok()) continue;
        // Each answer repeats its sentence: A with answers B and C gives "A\nB\n\n" and
        // "A\nC\n\n", counted as two dialogues.
        text = sentence;
        AppendCp1250AsUtf8(LessonLine(engine, v), &text);
        text += "\n\n";
        written = out.Append(text.data(), text.size());
        ++dialogues;
      }
    }
    // Counts table entries, not dialogues, so an entry left out or without answers still moves the
    // bar.
    progress.Advance();
  }
  // A failed commit takes the same path as a failed append.
  if (written.ok()) written = out.Commit();
  progress.Close();
  if (!written.ok()) {
    errors.ShowError(WithLine(kWriteFailed, written.reason()), kSaveCaption);
    return;
  }
  log.Append("Zapisano rozmowy do pliku " + FileNameText(file) + ": dialogi " +
             std::to_string(dialogues));
}

}  // namespace gadak
