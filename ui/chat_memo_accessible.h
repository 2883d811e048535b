// The chat log as screen readers (Orca through AT-SPI, Narrator through UI
// Automation) see it: a read-only text of many lines whose whole text, lines
// and selection come from the log itself, though it draws only the lines on
// screen. The log tells readers of appended and cleared text as it happens.
#pragma once

#include <QAccessibleTextInterface>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstddef>
#include <utility>

namespace gadak {

// Makes Qt answer every ChatMemo with this interface. Once per process; each
// ChatMemo calls it as it is made.
void InstallChatMemoAccessibility();

// An offset as Qt's accessibility interfaces take it; a text longer than an
// int can count ends at the largest.
int ToAccessibleOffset(std::size_t offset);

// A text of its own, with Qt's own character, word and sentence boundaries
// over it. Those read the whole text at each call, which for a listing of a
// million lines would be copied at every step of a reader's caret: the log
// hands them the few lines around the offset, which give the same answers.
// It has no selection, cursor or place on screen.
class PlainText : public QAccessibleTextInterface {
 public:
  explicit PlainText(QString text) : text_(std::move(text)) {}

  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  QString text_;
};

}  // namespace gadak
