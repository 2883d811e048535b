// The knowledge browser's controls as its suites reach them, by their names,
// and what they show: where the keyboard is, and what is chosen.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTreeWidget>

#include "ui/fwiedza.h"

namespace gadak::testing {

// The texts of a list's rows in `column`.
inline QStringList Column(QTreeWidget* tree, int column) {
  QStringList texts;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(column);
  return texts;
}

// A suite's base: `browser_` is the browser under test, set before any call.
class BrowserControls {
 protected:
  Twiedza* browser_ = nullptr;

  QLineEdit* Szukaj() { return browser_->findChild<QLineEdit*>("Szukaj"); }
  QTableView* Zdania() { return browser_->findChild<QTableView*>("Zdania"); }
  QLabel* Zdanie() { return browser_->findChild<QLabel*>("Zdanie"); }
  QTreeWidget* Odpowiedzi() { return browser_->findChild<QTreeWidget*>("Odpowiedzi"); }
  QTreeWidget* Pytania() { return browser_->findChild<QTreeWidget*>("Pytania"); }
  QPushButton* Button(const char* name) { return browser_->findChild<QPushButton*>(name); }

  // The name of the control the keyboard is on, in any window; "(none)".
  static QString FocusName() {
    const QWidget* focus = QApplication::focusWidget();
    return focus == nullptr ? QString("(none)") : focus->objectName();
  }
  // The listed sentence that is chosen, as its row reads; empty for none.
  QString ChosenRow() {
    const QModelIndexList rows = Zdania()->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.first().data().toString();
  }
};

}  // namespace gadak::testing
