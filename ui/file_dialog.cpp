/*
 * Answers each request for a file name from a stored function when one is set, and otherwise shows
 * Qt's dialog and returns the focus to the owner. Opening and saving keep separate answers, so
 * setting one leaves the other's dialog in place.
 */
#include "ui/file_dialog.h"

#include <QFileDialog>

#include "ui/focus_back.h"

namespace gadak {
namespace {

// Empty until set, and returned by reference so that SetOpenFileAnswer can replace it.
FileAnswer& OpenAnswer() {
  static FileAnswer answer;
  return answer;
}

FileAnswer& SaveAnswer() {
  static FileAnswer answer;
  return answer;
}

}  // namespace

QString AskOpenFileName(QWidget* owner, const QString& caption, const QString& directory) {
  if (OpenAnswer()) return OpenAnswer()(directory);
  const QString file = QFileDialog::getOpenFileName(owner, caption, directory);
  GiveFocusBack(owner);
  return file;
}

QString AskSaveFileName(QWidget* owner, const QString& caption, const QString& directory) {
  if (SaveAnswer()) return SaveAnswer()(directory);
  const QString file = QFileDialog::getSaveFileName(owner, caption, directory);
  GiveFocusBack(owner);
  return file;
}

void SetOpenFileAnswer(FileAnswer answer) { OpenAnswer() = std::move(answer); }

void SetSaveFileAnswer(FileAnswer answer) { SaveAnswer() = std::move(answer); }

}  // namespace gadak
