#include "ui/teach_from_file.h"

#include <new>
#include <optional>
#include <string>

#include "engine/code_page.h"
#include "knowledge/conversation.h"
#include "knowledge/failure_reasons.h"
#include "knowledge/file_messages.h"
#include "knowledge/file_name.h"
#include "knowledge/knowledge_messages.h"
#include "knowledge/lesson_file.h"
#include "knowledge/teach_conversation.h"
#include "knowledge/teach_file.h"
#include "ui/qt_text.h"
#include "ui/teach_preview.h"

namespace gadak {
namespace {

// What the kinds are told apart by.
constexpr std::size_t kHeadSize = 64 * 1024;
// A dialogue file's first turns for the preview are in its start; its counts
// come from a reading that holds nothing.
constexpr std::size_t kDialogueStart = 1024 * 1024;

// The name's extension as a hint: lower case, without the dot.
std::string Extension(const std::filesystem::path& file) {
  const std::u8string dotted = file.extension().u8string();
  std::string extension(dotted.begin(), dotted.end());
  if (!extension.empty()) extension.erase(0, 1);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

void ShowNothingLearnt(ErrorBox& errors) {
  errors.ShowError(messages::WithLine(messages::kNothingLearnt, reasons::kNoMemory),
                   messages::kLearning);
}

}  // namespace

TeachOutcome TeachFromFile(QWidget* owner, Engine& engine, const std::filesystem::path& file,
                           Progress& progress, ErrorBox& errors, ChatLog& log) {
  const std::string name = FileNameText(file);
  std::string head;
  try {
    if (!ReadLessonFile(file, kHeadSize, &head, errors)) return {};
  } catch (const std::bad_alloc&) {
    ShowNothingLearnt(errors);
    return {};
  }
  if (!LooksLikeText(head)) {
    errors.ShowError("Plik " + name +
                         std::string(" nie jest plikiem tekstowym, więc program nie może się z "
                                     "niego uczyć. Nic nie zostało zapamiętane."_cp1250),
                     messages::kLearning);
    return {};
  }

  // The whole file, once read for a kind that needs it, stays for another
  // choice of kind until the preview closes; the conversation is the one the
  // preview shows last.
  std::string whole;
  bool read_whole = false;
  Conversation conversation;
  const PreviewReader read = [&](ConversationKind kind) -> std::optional<LessonPreview> {
    try {
      if (kind == ConversationKind::kDialogue) {
        std::string start;
        if (!ReadLessonFile(file, kDialogueStart, &start, errors)) return std::nullopt;
        LessonPreview preview = PreviewOf(ReadConversation(start, kind));
        DialogueTotals totals;
        if (!CountDialogues(file, &totals)) {
          errors.ShowError(messages::kReadFailed, messages::kReadCaption);
          return std::nullopt;
        }
        preview.turns = totals.lines;
        preview.dialogues = totals.dialogues;
        return preview;
      }
      if (!read_whole) {
        if (!ReadLessonFile(file, kWholeFile, &whole, errors)) return std::nullopt;
        read_whole = true;
      }
      conversation = ReadConversation(whole, kind);
      return PreviewOf(conversation);
    } catch (const std::bad_alloc&) {
      std::string().swap(whole);
      read_whole = false;
      conversation = {};
      ShowNothingLearnt(errors);
      return std::nullopt;
    }
  };
  std::optional<LessonPreview> first = read(RecogniseConversation(head, Extension(file)));
  if (!first) return {};
  const std::optional<LessonChoice> choice =
      AskLessonPreview(owner, FromCp1250(name), *first, read);
  std::string().swap(whole);
  if (!choice) return {};
  if (choice->kind == ConversationKind::kDialogue) {
    return {true, LearnFromFile(engine, file, progress, errors, log)};
  }
  return {true, LearnConversation(engine, conversation, choice->says, name, progress, errors, log)};
}

}  // namespace gadak
