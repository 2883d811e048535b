// The file dialogs for choosing a file to open or to save. They go through
// here so that tests can answer them. Each starts in the folder of the file
// last chosen in any of them (kept between runs), or in the folder given
// while that is unknown or gone.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace gadak {

// Filters as QFileDialog takes them.
inline const QString kTextFiles = QString::fromUtf8("Pliki tekstowe (*.txt)");
// What the program learns from: dialogues and plays, chat exports, logs, subtitles.
inline const QString kLessonFiles =
    QString::fromUtf8("Rozmowy, czaty, logi i napisy (*.txt *.json *.log *.srt *.vtt)");
inline const QString kAllFiles = QString::fromUtf8("Wszystkie pliki (*)");

// Asks for an existing file, offering `filters` (";;" between them); empty
// when cancelled. The owner's window has the keyboard again afterwards.
QString AskOpenFileName(QWidget* owner, const QString& caption, const QString& directory,
                        const QString& filters = {});
// Asks for a file to write, suggesting `suggested_name` and adding ".txt" to
// a name typed without a suffix; empty when cancelled. The owner's window has
// the keyboard again afterwards.
QString AskSaveFileName(QWidget* owner, const QString& caption, const QString& directory,
                        const QString& filters = {}, const QString& suggested_name = {});

// What a dialog would show: it stands for the folder it starts in, so that
// an answer may take just that.
struct FileQuestion {
  QString directory;
  QString filters;
  QString suggested_name;
  operator const QString&() const { return directory; }
};

// Tests: the dialog is not shown; `answer` gets what it would show and
// returns the file chosen. An empty function brings the dialog back.
using FileAnswer = std::function<QString(const FileQuestion& question)>;
void SetOpenFileAnswer(FileAnswer answer);
void SetSaveFileAnswer(FileAnswer answer);

}  // namespace gadak
