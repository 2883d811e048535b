// Modal message boxes owned by a window. Every box of the program goes through
// here, so that tests can answer a box while it is really open.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <functional>

namespace gadak {

// Shows a modal box and returns the button pressed; Enter presses
// `default_button` when one is given. The owner's window has the keyboard again
// afterwards.
QMessageBox::StandardButton AskMessageBox(
    QWidget* owner, QMessageBox::Icon icon, const QString& caption, const QString& text,
    QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton default_button = QMessageBox::NoButton);

// The same with buttons of the program's own texts, each standing for the
// standard button it is paired with: that button's role decides where it goes
// and what Escape presses, and the standard button is what is returned (and
// what a test answers).
QMessageBox::StandardButton AskMessageBox(
    QWidget* owner, QMessageBox::Icon icon, const QString& caption, const QString& text,
    const QList<QPair<QMessageBox::StandardButton, QString>>& buttons,
    QMessageBox::StandardButton default_button);

// Shows the program's own icon (the application's window icon) where another
// box shows the icon of its kind, with an OK button.
void ShowAbout(QWidget* owner, const QString& caption, const QString& text);

// Says that `what` (a sentence in Polish) was not done for want of memory,
// the reason on a line of its own, under `caption`.
void ShowNoMemory(QWidget* owner, const QString& caption, const QString& what);

// Tests: each box, once open, is handed to `answer`, and the button it returns
// is clicked. An empty function brings back waiting for a person.
using MessageBoxAnswer = std::function<QMessageBox::StandardButton(QMessageBox& box)>;
void SetMessageBoxAnswer(MessageBoxAnswer answer);

}  // namespace gadak
