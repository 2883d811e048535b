// The window shown before a file is taught: the kind of file recognised, with
// a choice of another, how many dialogues, turns and speakers it holds, its
// first turns as they will be learnt, and whose turns the program is to learn
// to say. "Naucz" goes on, "Anuluj" leaves everything as it was.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "knowledge/conversation.h"

namespace gadak {

// What the window shows of a file read as one kind. Texts are Windows-1250.
struct LessonPreview {
  ConversationKind kind = ConversationKind::kDialogue;
  std::uint64_t dialogues = 0;
  std::uint64_t turns = 0;
  std::vector<std::string> speakers;
  std::vector<SpokenTurn> first_turns;  // the first kFirstTurns turns or fewer
};

inline constexpr std::size_t kFirstTurns = 20;

// The preview of a whole conversation.
LessonPreview PreviewOf(const Conversation& conversation);

// The kind's name in the window's list ("WhatsApp (eksport czatu)").
QString KindName(ConversationKind kind);

// What the user chose.
struct LessonChoice {
  ConversationKind kind = ConversationKind::kDialogue;
  std::vector<bool> says;  // by speaker: whose turns are filed as answers
};

// Reads the file as another kind for the window; nothing when that failed,
// and the failure has been shown: the window then closes as cancelled.
using PreviewReader = std::function<std::optional<LessonPreview>(ConversationKind kind)>;

// Shows `first`, the file `file_name` read as the kind recognised, and waits.
// Choosing another kind shows what `read` gives for it. The choice made, or
// nothing when cancelled. The owner's window has the keyboard again afterwards.
std::optional<LessonChoice> AskLessonPreview(QWidget* owner, const QString& file_name,
                                             const LessonPreview& first, const PreviewReader& read);

// Tests: each window, once open, is handed to `answer`, which may change it
// and close it. An empty function brings back waiting for a person.
using LessonPreviewAnswer = std::function<void(QDialog& dialog)>;
void SetLessonPreviewAnswer(LessonPreviewAnswer answer);

}  // namespace gadak
