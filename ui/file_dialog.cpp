#include "ui/file_dialog.h"

#include <QFileDialog>

#include "ui/focus_back.h"

namespace gadak {
namespace {

OpenFileAnswer& Answer() {
  static OpenFileAnswer answer;
  return answer;
}

}  // namespace

QString AskOpenFileName(QWidget* owner, const QString& caption, const QString& directory) {
  if (Answer()) return Answer()(directory);
  const QString file = QFileDialog::getOpenFileName(owner, caption, directory);
  GiveFocusBack(owner);
  return file;
}

void SetOpenFileAnswer(OpenFileAnswer answer) { Answer() = std::move(answer); }

}  // namespace gadak
