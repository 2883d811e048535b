/*
 * Describes a ChatMemo to assistive technology through Qt. The installed factory wraps a ChatMemo
 * in an interface that keeps no copy of the text and asks the log again at each call. Offsets run
 * over the whole text, with a '\n' between lines, and pass through ToAccessibleOffset on their way
 * out. Requests for the text before, at or after an offset meet in Near, which finds lines itself
 * and gives other boundaries a small PlainText window, then shifts the result back to offsets in
 * the log.
 */
#include "ui/chat_memo_accessible.h"

#include <QAccessibleWidget>
#include <algorithm>
#include <limits>

#include "ui/chat_memo.h"

namespace gadak {
namespace {

// False for an empty line or one like "...", which Near passes over when it widens its window.
bool HasWord(const QString& line) {
  return std::any_of(line.begin(), line.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

class ChatMemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ChatMemoAccessible(ChatMemo* memo)
      : QAccessibleWidget(memo, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The pointer travels as void*, so it must already point to the text interface: with two base
    // classes that part need not share the object's address.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    // The role is EditableText, so the state has to say that nothing can be typed here.
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  // The text is the whole content: the viewport and the scroll bar are how it
  // is drawn, and a reader scrolls through the text.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(int startOffset, int endOffset) const override {
    const ChatMemo* log = Memo();
    const int count = characterCount();
    // The start is cut first because it is the lower bound for the end: in a text of 20, a range
    // from 9 to 4 becomes 9 to 9, which is empty.
    startOffset = std::clamp(startOffset, 0, count);
    // -1 is the end, as readers ask for the whole text.
    endOffset = endOffset < 0 ? count : std::clamp(endOffset, startOffset, count);
    QString text;
    if (startOffset == endOffset) return text;
    const auto begin = static_cast<std::size_t>(startOffset);
    const auto end = static_cast<std::size_t>(endOffset);
    // Begins at the line holding `begin` and stops at the first one starting at or past `end`, so
    // the work follows the range asked for and not the length of the log.
    for (std::size_t n = log->LineAt(begin); n < log->LineCount() && log->LineStart(n) < end; ++n) {
      QString line = log->Line(n);
      if (n + 1 < log->LineCount()) line += QChar('\n');
      const std::size_t start = log->LineStart(n);
      // Non-zero only in the first line. With "ab" and "cd", the range 1 to 4 takes "b\n" from the
      // first line (from 1, length 3 - 1) and "c" from the second (from 0, length 4 - 3).
      const std::size_t from = std::max(begin, start) - start;
      text +=
          line.mid(static_cast<qsizetype>(from),
                   static_cast<qsizetype>(std::min(end - start, std::size_t(line.size())) - from));
    }
    return text;
  }

  int characterCount() const override { return ToAccessibleOffset(Memo()->TextLength()); }

  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override {
    // The member pointer is called on Near's PlainText, not on this object, so Qt's own boundary
    // code runs over the window alone.
    return Near(&QAccessibleTextInterface::textBeforeOffset, -1, offset, boundary, startOffset,
                endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override {
    return Near(&QAccessibleTextInterface::textAfterOffset, 1, offset, boundary, startOffset,
                endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    return Near(&QAccessibleTextInterface::textAtOffset, 0, offset, boundary, startOffset,
                endOffset);
  }

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    const auto [begin, end] = Memo()->SelectionOffsets();
    // Equal ends are a bare cursor, not a selection; selectionCount() follows the same rule.
    if (selectionIndex != 0 || begin == end) return;
    *startOffset = ToAccessibleOffset(begin);
    *endOffset = ToAccessibleOffset(end);
  }
  int selectionCount() const override {
    const auto [begin, end] = Memo()->SelectionOffsets();
    return begin == end ? 0 : 1;
  }
  // The log holds one selection.
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    // Dropping the selection shrinks it to an empty range at the cursor, which stays where it was.
    if (selectionIndex == 0) setCursorPosition(cursorPosition());
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    // A negative offset would turn into a huge one in the casts below.
    if (selectionIndex != 0 || startOffset < 0 || endOffset < 0) return;
    Memo()->SelectOffsets(static_cast<std::size_t>(startOffset),
                          static_cast<std::size_t>(endOffset));
  }

  int cursorPosition() const override { return ToAccessibleOffset(Memo()->CursorOffset()); }
  void setCursorPosition(int position) override { setSelection(0, position, position); }

  QRect characterRect(int offset) const override {
    if (offset < 0) return {};
    const QRect box = Memo()->CharacterRect(static_cast<std::size_t>(offset));
    if (box.isEmpty()) return box;
    // Screen coordinates, as readers and magnifiers take them.
    return box.translated(Memo()->viewport()->mapToGlobal(QPoint(0, 0)));
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint in_view = Memo()->viewport()->mapFromGlobal(point);
    // A point over the scroll bar lies outside the viewport and has no character.
    if (!Memo()->viewport()->rect().contains(in_view)) return -1;
    return ToAccessibleOffset(Memo()->OffsetAt(in_view));
  }
  void scrollToSubstring(int startIndex, int) override {
    // Only the start is brought into view; the end of the substring is ignored.
    if (startIndex >= 0) Memo()->ScrollToOffset(static_cast<std::size_t>(startIndex));
  }
  // Every line is drawn alike.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

 private:
  using Boundary = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*,
                                                         int*) const;

  // The cast holds because the only constructor takes a ChatMemo.
  ChatMemo* Memo() const { return static_cast<ChatMemo*>(widget()); }

  // The item of `type` at `offset`, or the one before (`step` -1) or after
  // (1) it. A line is one of the log's, with its '\n'; for the rest, Qt's
  // boundaries over the line at `offset` and the lines beside it, which hold
  // every word, sentence or character before, at or after it. -1 is the end
  // and -2 the cursor, as readers ask.
  QString Near(Boundary boundary, int step, int offset, QAccessible::TextBoundaryType type,
               int* startOffset, int* endOffset) const {
    const ChatMemo* log = Memo();
    // Both special values are replaced before the range check, which then refuses every other
    // negative offset.
    if (offset == -2) offset = cursorPosition();
    if (offset == -1) offset = characterCount();
    *startOffset = *endOffset = -1;
    if (log->LineCount() == 0 || offset < 0 || offset > characterCount()) return {};
    const std::size_t line = log->LineAt(static_cast<std::size_t>(offset));
    if (type == QAccessible::NoBoundary) {
      // Without boundaries the whole text is one item, so nothing comes before or after it.
      if (step != 0) return {};
      *startOffset = 0;
      *endOffset = characterCount();
      return text(0, *endOffset);
    }
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
      if ((step < 0 && line == 0) || (step > 0 && line + 1 == log->LineCount())) return {};
      const std::size_t found = step < 0 ? line - 1 : step > 0 ? line + 1 : line;
      *startOffset = ToAccessibleOffset(log->LineStart(found));
      *endOffset = found + 1 == log->LineCount() ? characterCount()
                                                 : ToAccessibleOffset(log->LineStart(found + 1));
      return text(*startOffset, *endOffset);
    }
    // Nothing stands at the end. Qt 6.4's own word and sentence boundaries
    // never return there.
    if (step == 0 && offset == characterCount()) return {};
    // Spaces, stops and '\n's between two words are one item, over as many
    // lines as they run: the window reaches a line with a word on each side.
    std::size_t top = line;
    while (top > 0 && !HasWord(log->Line(--top))) {
    }
    std::size_t bottom = line;
    // The same downwards, ending at the last line when no word follows.
    while (bottom + 1 < log->LineCount() && !HasWord(log->Line(++bottom))) {
    }
    const int first = ToAccessibleOffset(log->LineStart(top));
    // The window stops short of its bottom line's '\n', hence the - 1.
    const int last = bottom + 1 == log->LineCount()
                         ? characterCount()
                         : ToAccessibleOffset(log->LineStart(bottom + 1) - 1);
    const PlainText window(text(first, last));
    // With the window starting at 120, offset 125 is asked about as 5, and an item found at 3 to 8
    // is reported as 123 to 128.
    const QString found = (window.*boundary)(offset - first, type, startOffset, endOffset);
    // -1 means nothing was found and must not be shifted into a valid-looking offset.
    if (*startOffset >= 0) *startOffset += first;
    if (*endOffset >= 0) *endOffset += first;
    return found;
  }
};

// Qt offers the factory objects of every kind; null leaves those that are not a ChatMemo to
// others. The cast decides, not the class name passed in.
QAccessibleInterface* ChatMemoInterface(const QString&, QObject* object) {
  auto* memo = qobject_cast<ChatMemo*>(object);
  return memo != nullptr ? new ChatMemoAccessible(memo) : nullptr;
}

}  // namespace

QString PlainText::text(int startOffset, int endOffset) const {
  return text_.mid(startOffset, endOffset - startOffset);
}

int PlainText::characterCount() const { return static_cast<int>(text_.size()); }

void PlainText::selection(int, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
}

QString PlainText::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = offset;
  return {};
}

void InstallChatMemoAccessibility() {
  // A local static is initialised once, so later calls install nothing more. The comma gives the
  // void call a value to store.
  static const bool installed = (QAccessible::installFactory(ChatMemoInterface), true);
  (void)installed;
}

// The limit is applied before narrowing: with a 32-bit int, 3000000000 gives 2147483647 and not a
// negative number.
int ToAccessibleOffset(std::size_t offset) {
  return static_cast<int>(std::min<std::size_t>(offset, std::numeric_limits<int>::max()));
}

}  // namespace gadak
