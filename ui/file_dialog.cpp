#include "ui/file_dialog.h"

#include <QFileDialog>

namespace gadak {
namespace {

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
  return QFileDialog::getOpenFileName(owner, caption, directory);
}

QString AskSaveFileName(QWidget* owner, const QString& caption, const QString& directory) {
  if (SaveAnswer()) return SaveAnswer()(directory);
  return QFileDialog::getSaveFileName(owner, caption, directory);
}

void SetOpenFileAnswer(FileAnswer answer) { OpenAnswer() = std::move(answer); }

void SetSaveFileAnswer(FileAnswer answer) { SaveAnswer() = std::move(answer); }

}  // namespace gadak
