#include "ui/file_dialog.h"

#include <QFileDialog>

namespace gadak {
namespace {

OpenFileAnswer& Answer() {
  static OpenFileAnswer answer;
  return answer;
}

}  // namespace

QString AskOpenFileName(QWidget* owner, const QString& caption, const QString& directory) {
  if (Answer()) return Answer()(directory);
  return QFileDialog::getOpenFileName(owner, caption, directory);
}

void SetOpenFileAnswer(OpenFileAnswer answer) { Answer() = std::move(answer); }

}  // namespace gadak
