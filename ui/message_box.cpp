/*
 * Builds each modal message box on the stack, runs it to its end and hands back the button
 * pressed. Both forms of AskMessageBox and the about box end in Run, which sets the default
 * button, lets an installed answer function click in a person's place, and gives the focus back to
 * the owner. The answer function is one shared static, so it stays in force for later boxes until
 * it is replaced.
 */
#include "ui/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyle>
#include <QTimer>

#include "knowledge/failure_reasons.h"
#include "ui/focus_back.h"
#include "ui/qt_text.h"
#include "ui/spare_room.h"

namespace gadak {
namespace {

MessageBoxAnswer& Answer() {
  static MessageBoxAnswer answer;
  return answer;
}

QMessageBox::StandardButton Run(QMessageBox& box, QWidget* owner,
                                QMessageBox::StandardButton default_button) {
  if (default_button != QMessageBox::NoButton) box.setDefaultButton(default_button);
  // Set up before exec(), which blocks until the box closes; the timer fires once the box's loop
  // runs, and is dropped if the box goes first.
  if (Answer()) {
    // Answered from inside the box's own event loop, as a person would.
    QTimer::singleShot(0, &box, [&box] {
      // A button the box does not have comes back null: nothing is clicked and the box stays open.
      if (QAbstractButton* button = box.button(Answer()(box))) button->click();
    });
  }
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  GiveFocusBack(owner);
  return pressed;
}

}  // namespace

QMessageBox::StandardButton AskMessageBox(QWidget* owner, QMessageBox::Icon icon,
                                          const QString& caption, const QString& text,
                                          QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton default_button) {
  QMessageBox box(icon, caption, text, buttons, owner);
  return Run(box, owner, default_button);
}

QMessageBox::StandardButton AskMessageBox(
    QWidget* owner, QMessageBox::Icon icon, const QString& caption, const QString& text,
    const QList<QPair<QMessageBox::StandardButton, QString>>& buttons,
    QMessageBox::StandardButton default_button) {
  QMessageBox box(icon, caption, text, QMessageBox::NoButton, owner);
  for (const auto& [standard, button_text] : buttons) {
    box.addButton(standard);
    box.button(standard)->setText(button_text);
  }
  return Run(box, owner, default_button);
}

void ShowAbout(QWidget* owner, const QString& caption, const QString& text) {
  // The Windows style keeps the icon's room even in a box without one, which
  // would stand empty beside the text.
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
  const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
  box.setIconPixmap(QApplication::windowIcon().pixmap(size));
  Run(box, owner, QMessageBox::NoButton);
}

void ShowNoMemory(QWidget* owner, const QString& caption, const QString& what) {
  // Must outlive the box: the spare memory is freed before the texts and the box are built, and
  // set aside again only once the box has closed.
  const SpareRoomGiven room;
  AskMessageBox(owner, QMessageBox::Critical, caption,
                what + QString::fromUtf8("\n") + FromCp1250(reasons::kNoMemory), QMessageBox::Ok);
}

void SetMessageBoxAnswer(MessageBoxAnswer answer) { Answer() = std::move(answer); }

}  // namespace gadak
