/*
 * Settles with the user how much of a taught answer to forget, then forgets it in a separate step.
 * AskForgetAnswer only reads the engine and returns the chosen extent, or nullopt when the user
 * declines. ForgetAnswerAsked asks for no confirmation, so a caller gets that extent first and
 * passes it on.
 */
#include "ui/forget_answer.h"

#include <new>

#include "ui/knowledge_ready.h"
#include "ui/message_box.h"
#include "ui/sentence_text.h"

namespace gadak {
namespace {

const char kCaption[] = "Zapomnieć odpowiedź?";

}  // namespace

std::optional<Repeats> AskForgetAnswer(QWidget* owner, const Engine& engine, std::uint32_t k,
                                       std::uint32_t v, std::uint64_t times,
                                       std::optional<Repeats> repeats) {
  const QString caption = QString::fromUtf8(kCaption);
  // Once taught, every time is once.
  if (!repeats && times < 2) repeats = Repeats::kAll;
  // Without a preset extent the user picks it here, and that click is also the confirmation. With
  // `times` 3 the box offers all or one; with `times` 1 the extent is already kAll and the plain
  // yes/no question below is put instead.
  if (!repeats) {
    const QString question =
        QString::fromUtf8(
            "Na pewno zapomnieć odpowiedź %1 na zdanie %2 (razy: %3)?\n\n"
            "„Usuń odpowiedź” zapomni ją za każdym razem, gdy jej nauczono, „Usuń jedno "
            "powtórzenie” tylko raz.")
            .arg(Quoted(engine, v), Quoted(engine, k))
            .arg(times);
    switch (AskMessageBox(owner, QMessageBox::Question, caption, question,
                          {{QMessageBox::YesToAll, QString::fromUtf8("&Usuń odpowiedź")},
                           {QMessageBox::Yes, QString::fromUtf8("Usuń &jedno powtórzenie")},
                           {QMessageBox::No, QString::fromUtf8("&Nie")}},
                          QMessageBox::No)) {
      case QMessageBox::YesToAll:
        return Repeats::kAll;
      case QMessageBox::Yes:
        return Repeats::kOne;
      // Any result but the two removing buttons counts as a refusal.
      default:
        return std::nullopt;
    }
  }
  // `repeats` holds a value from here on, so it can be dereferenced.
  const QString question =
      *repeats == Repeats::kAll
          ? QString::fromUtf8("Na pewno zapomnieć odpowiedź %1 na zdanie %2 (razy: %3)?")
                .arg(Quoted(engine, v), Quoted(engine, k))
                .arg(times)
          : QString::fromUtf8("Na pewno zapomnieć jedno powtórzenie odpowiedzi %1 na zdanie %2?")
                .arg(Quoted(engine, v), Quoted(engine, k));
  if (AskMessageBox(owner, QMessageBox::Question, caption, question,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
    return std::nullopt;
  }
  return repeats;
}

std::size_t ForgetAnswerAsked(QWidget* owner, Engine& engine, Tprogres& progress, std::uint32_t k,
                              std::uint32_t v, Repeats repeats) {
  // Must come before the engine is changed; 0 tells the caller that nothing was forgotten.
  if (!KnowledgeReady(owner, engine, progress, QString::fromUtf8(kCaption))) return 0;
  try {
    return ForgetAnswer(engine, k, v, repeats);
  } catch (const std::bad_alloc&) {
    // Running out of memory ends in a message and the same 0, not in an exception for the caller.
    ShowNoMemory(owner, QString::fromUtf8(kCaption),
                 QString::fromUtf8("Odpowiedź nie została zapomniana."));
    return 0;
  }
}

}  // namespace gadak
