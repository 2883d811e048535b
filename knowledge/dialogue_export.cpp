#include "knowledge/dialogue_export.h"

#include <string>
#include <string_view>

#include "engine/code_page.h"
#include "engine/teach.h"
#include "knowledge/file_messages.h"
#include "knowledge/file_name.h"
#include "knowledge/record_files.h"

namespace gadak {
namespace {

using messages::kSaveCaption;
using messages::kSaving;
using messages::kWriteFailed;
using messages::WithLine;

constexpr std::string_view kCannotCreate = "Nie udało się utworzyc pliku!"_cp1250;

}  // namespace

void SaveAsDialogues(const Engine& engine, const std::filesystem::path& file, Progress& progress,
                     ErrorBox& errors, ChatLog& log, FileLayer& files) {
  ReplacingWriter out(files, file);
  if (!out.Create()) {
    errors.ShowError(WithLine(kCannotCreate, files.FailureReason()), kSaveCaption);
    return;
  }
  progress.SetCaption(kSaving);
  progress.SetLabel(FileNameText(file));
  progress.SetPosition(0);
  progress.SetMaximum(static_cast<std::int64_t>(engine.zdania.size() + engine.odpowiedzi.size()));
  progress.Show();

  const std::size_t sentences = engine.zdania.size();
  bool written = true;
  std::string text;
  // Which of two alike sentences a line is taken for depends on which was
  // learnt first, so every sentence comes first on its own, in table order.
  for (std::uint32_t s = 0; s < sentences && written; ++s) {
    text.clear();
    AppendCp1250AsUtf8(LessonLine(engine, s), &text);
    text += "\n\n";
    written = out.Append(text.data(), text.size());
    progress.Advance();
  }
  std::uint64_t dialogues = 0;
  for (std::size_t e = 1; e < engine.odpowiedzi.size() && written; ++e) {
    const AnswerEntry entry = engine.odpowiedzi[e];
    if (entry.zdanie < sentences) {
      std::string sentence;
      AppendCp1250AsUtf8(LessonLine(engine, entry.zdanie), &sentence);
      sentence += '\n';
      for (std::uint32_t v : entry.odp) {
        if (v >= sentences || !written) continue;
        text = sentence;
        AppendCp1250AsUtf8(LessonLine(engine, v), &text);
        text += "\n\n";
        written = out.Append(text.data(), text.size());
        ++dialogues;
      }
    }
    progress.Advance();
  }
  written = written && out.Commit();
  progress.Close();
  if (!written) {
    errors.ShowError(WithLine(kWriteFailed, files.FailureReason()), kSaveCaption);
    return;
  }
  log.Append("Zapisano rozmowy do pliku " + FileNameText(file) + ": dialogi " +
             std::to_string(dialogues));
}

}  // namespace gadak
