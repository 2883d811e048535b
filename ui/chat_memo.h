// The chat log: read-only lines that are only appended, or cleared all at
// once, wrapped at the width, selectable with the mouse and copied. A line is
// laid out only while it is on screen, so a listing of a million lines costs
// little more than its bytes and is shown at once.
//
// It scrolls by rows, not pixels; the scroll bar counts lines. Shown at its
// last row, it keeps showing the last row as lines are appended.
#pragma once

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <compare>
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/memo_lines.h"

class QTextLayout;

namespace gadak {

class ChatMemo : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit ChatMemo(QWidget* parent = nullptr);
  ~ChatMemo() override;

  // Windows-1250 bytes; each '\n' starts another line.
  void Append(std::string_view text);
  void Clear();

  std::size_t LineCount() const { return lines_.Size(); }
  // The lines joined by '\n'.
  QString Text() const;
  QString SelectedText() const;
  void SelectAll();
  // The selection to the clipboard; nothing when nothing is selected.
  void Copy() const;

  // The text's size in points; 0 sets the application's own size, and others
  // are kept between kSmallestTextSize and kLargestTextSize (text_sizes.h).
  // The lines wrap anew, the end staying in view when it was.
  int TextSize() const { return font().pointSize(); }
  void SetTextSize(int points);

  // Brings the scroll bar up to date and draws now, without the event loop:
  // for long work that appends line after line.
  void ShowNow();

  // The text as Text() joins it, read a line at a time, for screen readers
  // (chat_memo_accessible.h): a listing is never copied whole. Offsets count
  // Text()'s characters, one per byte and one per '\n'.
  // REQUIRES: n < LineCount().
  QString Line(std::size_t n) const;
  // Where line n starts; n == LineCount() gives TextLength() + 1.
  std::size_t LineStart(std::size_t n) const { return lines_.BytesBefore(n) + n; }
  std::size_t TextLength() const;
  // The line that holds `offset`, its '\n' counted as its end; the last line
  // for an offset past the end. REQUIRES: LineCount() > 0.
  std::size_t LineAt(std::size_t offset) const;
  // The selection as [begin, end), empty when nothing is selected, and the
  // end the selection was made towards.
  std::pair<std::size_t, std::size_t> SelectionOffsets() const;
  std::size_t CursorOffset() const { return OffsetOf(cursor_); }
  // Selects from `anchor` to `cursor`; offsets past the end mean the end.
  void SelectOffsets(std::size_t anchor, std::size_t cursor);
  // The character's box in the viewport; empty when it is not on screen.
  QRect CharacterRect(std::size_t offset) const;
  // The offset of the character under `point` of the viewport.
  std::size_t OffsetAt(QPoint point) const { return OffsetOf(PlaceAt(point)); }
  // Scrolls so that the line holding `offset` is shown at the top.
  void ScrollToOffset(std::size_t offset);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // A character of a line; column == the line's length is its end.
  struct Place {
    std::size_t line = 0;
    int column = 0;
    friend auto operator<=>(const Place&, const Place&) = default;
  };
  // A row of the wrapped text: the row-th row of a line.
  struct Row {
    std::size_t line = 0;
    int row = 0;
    friend auto operator<=>(const Row&, const Row&) = default;
  };
  // A line on screen, its first row `top` pixels down the viewport.
  struct Shown {
    std::size_t line;
    int top;
    std::unique_ptr<QTextLayout> layout;
  };

  int RowHeight() const;
  int PageRows() const;
  std::unique_ptr<QTextLayout> Layout(std::size_t line) const;
  int Rows(std::size_t line) const;
  // The top row when the last row is at the bottom.
  Row LastPageTop() const;
  Row TopRow() const;
  std::vector<Shown> Page() const;
  Place PlaceAt(QPoint point) const;
  std::size_t OffsetOf(Place place) const { return LineStart(place.line) + place.column; }
  Place PlaceOf(std::size_t offset) const;
  // Tells screen readers of the lines appended since it last ran, at once.
  void AnnounceAppended();

  // Clamped to the text; reaching the last page makes the view follow the end.
  void ScrollTo(Row top);
  void ScrollRows(int rows);
  void SyncScrollBar();
  // After the rows of every line changed: a new width or font.
  void Rewrap();
  void RequestPaint();
  void Select(Place anchor, Place cursor);
  void SelectTo(QPoint point);
  void CopyTo(QClipboard::Mode mode) const;

  MemoLines lines_;
  bool at_end_ = true;  // showing the last page, whatever lines come
  Row top_;             // the top row when not at_end_
  Place anchor_, cursor_;
  bool selecting_ = false;
  QPoint drag_point_;
  bool syncing_ = false;
  bool paint_requested_ = false;
  std::size_t announced_ = 0;  // lines that screen readers were told of
  // Brings the scroll bar up to date once the event loop runs: appending a
  // line must not cost a layout.
  QTimer sync_;
  // Scrolls while a selection is dragged past the top or the bottom.
  QTimer drag_scroll_;
};

}  // namespace gadak
