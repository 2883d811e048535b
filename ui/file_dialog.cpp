/*
 * Asks for a file to open or save, by a Qt dialog or by a function installed in its place. Either
 * way the starting folder is settled first and the result goes through Chosen, so both kinds of
 * question share one remembered folder. The installed functions for opening and saving are
 * separate.
 */
#include "ui/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "ui/focus_back.h"
#include "ui/settings.h"

namespace gadak {
namespace {

// Returned by reference so that the setter and the question use the same object; while it is empty
// it tests false and the dialog is shown.
FileAnswer& OpenAnswer() {
  static FileAnswer answer;
  return answer;
}

FileAnswer& SaveAnswer() {
  static FileAnswer answer;
  return answer;
}

QString StartFolder(const QString& directory) {
  const QString last = LastFileFolder();
  return !last.isEmpty() && QFileInfo(last).isDir() ? QDir::toNativeSeparators(last) : directory;
}

// A cancelled question leaves the remembered folder alone.
QString Chosen(const QString& file) {
  if (!file.isEmpty()) SetLastFileFolder(QFileInfo(file).absolutePath());
  return file;
}

}  // namespace

QString AskOpenFileName(QWidget* owner, const QString& caption, const QString& directory,
                        const QString& filters) {
  const FileQuestion question{StartFolder(directory), filters, {}};
  if (OpenAnswer()) return Chosen(OpenAnswer()(question));
  const QString file =
      QFileDialog::getOpenFileName(owner, caption, question.directory, question.filters);
  GiveFocusBack(owner);
  return Chosen(file);
}

QString AskSaveFileName(QWidget* owner, const QString& caption, const QString& directory,
                        const QString& filters, const QString& suggested_name) {
  const FileQuestion question{StartFolder(directory), filters, suggested_name};
  if (SaveAnswer()) return Chosen(SaveAnswer()(question));
  // The object rather than getSaveFileName: only it adds the suffix, and
  // before it asks whether to replace a file of that name.
  QFileDialog dialog(owner, caption, question.directory, question.filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // "lekcja" becomes "lekcja.txt", while "lekcja.log" stays as typed.
  dialog.setDefaultSuffix("txt");
  if (!suggested_name.isEmpty()) dialog.selectFile(suggested_name);
  const QString file =
      dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  GiveFocusBack(owner);
  return Chosen(file);
}

void SetOpenFileAnswer(FileAnswer answer) { OpenAnswer() = std::move(answer); }

void SetSaveFileAnswer(FileAnswer answer) { SaveAnswer() = std::move(answer); }

}  // namespace gadak
