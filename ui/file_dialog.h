// The file dialogs for choosing a file to open or to save. They go through
// here so that tests can answer them.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace gadak {

// Asks for an existing file, starting in `directory`; empty when cancelled.
// The owner's window has the keyboard again afterwards.
QString AskOpenFileName(QWidget* owner, const QString& caption, const QString& directory);
// Asks for a file to write, starting in `directory`; empty when cancelled.
// The owner's window has the keyboard again afterwards.
QString AskSaveFileName(QWidget* owner, const QString& caption, const QString& directory);

// Tests: the dialog is not shown; `answer` gets the starting directory and
// returns the file chosen. An empty function brings the dialog back.
using FileAnswer = std::function<QString(const QString& directory)>;
void SetOpenFileAnswer(FileAnswer answer);
void SetSaveFileAnswer(FileAnswer answer);

}  // namespace gadak
