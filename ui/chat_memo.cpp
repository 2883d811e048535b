/*
 * Shows an append-only text of Windows-1250 lines, wrapping a line when its rows are needed
 * instead of storing its layout. Append stores bytes and starts a zero timer; SyncScrollBar then
 * measures the last page, sets the bar and tells screen readers of the new lines. Painting, hit
 * testing and character boxes all go through Page(), so a click lands on what is drawn. The view's
 * top is either worked out from the bottom, while at_end_ holds, or kept in top_. Selections are
 * line and column pairs, turned into text offsets for accessibility.
 */
#include "ui/chat_memo.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

#include "ui/chat_memo_accessible.h"
#include "ui/qt_text.h"
#include "ui/spare_room.h"
#include "ui/text_sizes.h"

namespace gadak {
namespace {

constexpr int kMargin = 4;               // around the text, as a text edit's document has
constexpr int kDragScrollInterval = 50;  // milliseconds

// The scroll bar counts in int, so line numbers beyond that stop at its maximum.
int ToScrollValue(std::size_t line) {
  return static_cast<int>(std::min<std::size_t>(line, std::numeric_limits<int>::max()));
}

bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c == QChar('_'); }

// A menu entry as Qt's own text fields word it, in the user's language.
QString MenuText(const char* text, QKeySequence::StandardKey keys) {
  // The context is that of Qt's own text control, so Qt's translations supply the words. QMenu
  // shows what follows the tab in its shortcut column.
  return QCoreApplication::translate("QWidgetTextControl", text) + QChar('\t') +
         QKeySequence(keys).toString(QKeySequence::NativeText);
}

}  // namespace

ChatMemo::ChatMemo(QWidget* parent) : QAbstractScrollArea(parent) {
  InstallChatMemoAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  // A bar that came and went would change the viewport's width, and with it the wrapping from
  // which the bar's own range is worked out.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setCursor(Qt::IBeamCursor);
  verticalScrollBar()->setSingleStep(1);

  sync_.setSingleShot(true);
  sync_.setInterval(0);
  connect(&sync_, &QTimer::timeout, this, &ChatMemo::SyncScrollBar);
  drag_scroll_.setInterval(kDragScrollInterval);
  connect(&drag_scroll_, &QTimer::timeout, this, [this] {
    // Each tick moves one row and then selects again: the mouse may be still, but another row has
    // come under the same point.
    ScrollRows(drag_point_.y() < 0 ? -1 : 1);
    SelectTo(drag_point_);
  });
}

ChatMemo::~ChatMemo() = default;

// Splits at each '\n' and keeps empty pieces: "a\n" adds "a" and an empty line, and an empty text
// adds one empty line. For the last piece `end` is npos, and substr cuts the oversized length to
// what is left.
void ChatMemo::Append(std::string_view text) {
  for (std::size_t begin = 0;;) {
    const std::size_t end = text.find('\n', begin);
    lines_.Append(text.substr(begin, end - begin));
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  RequestPaint();
  if (!sync_.isActive()) sync_.start();
}

void ChatMemo::Clear() {
  if (QAccessible::isActive() && lines_.Size() > 0) {
    // Every line goes, and a reader that heard of them all hears them go.
    AnnounceAppended();
    QAccessibleTextRemoveEvent removed(this, 0, Text());
    QAccessible::updateAccessibility(&removed);
  }
  // Must be zero before SyncScrollBar, which calls AnnounceAppended: an old count would differ
  // from the empty text's and be announced as a change.
  announced_ = 0;
  lines_.Clear();
  at_end_ = true;
  top_ = {};
  anchor_ = cursor_ = {};
  SyncScrollBar();
  RequestPaint();
}

QString ChatMemo::Text() const {
  QString text;
  for (std::size_t n = 0; n < lines_.Size(); ++n) {
    if (n > 0) text += QChar('\n');
    text += FromCp1250(lines_[n]);
  }
  return text;
}

QString ChatMemo::Line(std::size_t n) const { return FromCp1250(lines_[n]); }

// LineStart counts one '\n' for each line before it, but the last line has none. For "ab" and "c"
// LineStart(2) is 3 + 2 = 5, so the length is 4, as in "ab\nc".
std::size_t ChatMemo::TextLength() const {
  return lines_.Size() == 0 ? 0 : LineStart(lines_.Size()) - 1;
}

std::size_t ChatMemo::LineAt(std::size_t offset) const {
  // The first line that starts past `offset`, less one; line 0 starts at 0.
  std::size_t low = 1, high = lines_.Size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (LineStart(middle) <= offset) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low - 1;
}

ChatMemo::Place ChatMemo::PlaceOf(std::size_t offset) const {
  if (lines_.Size() == 0) return {};
  const std::size_t line = LineAt(offset);
  // The minimum puts an offset past the text at the end of the last line.
  return {line, static_cast<int>(std::min(offset - LineStart(line), lines_[line].size()))};
}

std::pair<std::size_t, std::size_t> ChatMemo::SelectionOffsets() const {
  const auto [begin, end] = std::minmax(anchor_, cursor_);
  return {OffsetOf(begin), OffsetOf(end)};
}

void ChatMemo::SelectOffsets(std::size_t anchor, std::size_t cursor) {
  Select(PlaceOf(anchor), PlaceOf(cursor));
}

QRect ChatMemo::CharacterRect(std::size_t offset) const {
  const Place place = PlaceOf(offset);
  for (const Shown& shown : Page()) {
    if (shown.line != place.line || shown.layout->lineCount() == 0) continue;
    const QTextLine row = shown.layout->lineForTextPosition(place.column);
    const qreal x = row.cursorToX(place.column);
    // At the end of the line there is no next character to measure to, so the box gets an average
    // character's width.
    const qreal next = place.column < row.textStart() + row.textLength()
                           ? row.cursorToX(place.column + 1)
                           : x + fontMetrics().averageCharWidth();
    return QRectF(kMargin + x, shown.top + row.y(), next - x, row.height()).toAlignedRect();
  }
  return {};
}

void ChatMemo::ScrollToOffset(std::size_t offset) { ScrollTo({PlaceOf(offset).line, 0}); }

void ChatMemo::AnnounceAppended() {
  const std::size_t from = announced_;
  // Moved on even when no reader is active, so one started later is not sent the whole backlog.
  announced_ = lines_.Size();
  if (from == announced_ || !QAccessible::isActive()) return;
  // One event for all the lines since the last: a listing appends a million,
  // and each event is a message to the screen reader.
  QString text;
  for (std::size_t n = from; n < lines_.Size(); ++n) {
    if (n > 0) text += QChar('\n');
    text += Line(n);
  }
  // The inserted text begins with the '\n' that joins it to the old text, so it starts one before
  // the new line. With "ab" announced and "c" appended, "\nc" goes in at 3 - 1 = 2.
  const std::size_t at = from == 0 ? 0 : LineStart(from) - 1;
  QAccessibleTextInsertEvent inserted(this, ToAccessibleOffset(at), text);
  QAccessible::updateAccessibility(&inserted);
}

QString ChatMemo::SelectedText() const {
  // std::minmax returns references, here to the two members; given temporaries they would dangle.
  const auto [begin, end] = std::minmax(anchor_, cursor_);
  QString text;
  for (std::size_t n = begin.line; begin != end && n <= end.line; ++n) {
    const QString line = FromCp1250(lines_[n]);
    const int from = n == begin.line ? begin.column : 0;
    const int to = n == end.line ? end.column : static_cast<int>(line.size());
    if (n > begin.line) text += QChar('\n');
    text += line.mid(from, to - from);
  }
  return text;
}

void ChatMemo::SelectAll() {
  if (lines_.Size() == 0) return;
  const std::size_t last = lines_.Size() - 1;
  Select({0, 0}, {last, static_cast<int>(lines_[last].size())});
}

void ChatMemo::Copy() const { CopyTo(QClipboard::Clipboard); }

void ChatMemo::CopyTo(QClipboard::Mode mode) const {
  // Copying an empty selection would wipe what the clipboard holds.
  if (anchor_ == cursor_) return;
  QGuiApplication::clipboard()->setText(SelectedText(), mode);
}

void ChatMemo::ShowNow() {
  const SpareRoomGiven room;
  SyncScrollBar();
  viewport()->repaint();
  verticalScrollBar()->repaint();
}

void ChatMemo::RequestPaint() {
  // Asked once until drawn: a listing appends a million lines.
  if (paint_requested_) return;
  paint_requested_ = true;
  viewport()->update();
}

// At least 1, because PageRows and PlaceAt divide by it.
int ChatMemo::RowHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

// Counts whole rows: a viewport 100 pixels high with rows of 16 holds (100 - 8) / 16 = 5. A tiny
// viewport still counts as one row, so paging moves.
int ChatMemo::PageRows() const {
  return std::max(1, (viewport()->height() - 2 * kMargin) / RowHeight());
}

// Wraps one line at the present width and font. Rows are set at exact multiples of RowHeight(),
// which Page() and PlaceAt() rely on when they turn rows into pixels and back. A word wider than
// the viewport is broken anywhere.
std::unique_ptr<QTextLayout> ChatMemo::Layout(std::size_t line) const {
  auto layout = std::make_unique<QTextLayout>(FromCp1250(lines_[line]), font(), viewport());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->setTextOption(option);
  const qreal width = std::max(1, viewport()->width() - 2 * kMargin);
  const int height = RowHeight();
  layout->beginLayout();
  for (int row = 0;; ++row) {
    QTextLine text_line = layout->createLine();
    if (!text_line.isValid()) break;
    text_line.setLineWidth(width);
    text_line.setPosition(QPointF(0, row * height));
  }
  layout->endLayout();
  return layout;
}

int ChatMemo::Rows(std::size_t line) const { return std::max(1, Layout(line)->lineCount()); }

// Fills the page from the last line upwards. With 5 rows to fill, a last line of 2 rows leaves 3;
// if the line before has 4, the page starts at its row 4 - 3 = 1. Each line takes at least one
// row, so the walk visits no more lines than the page has rows. A text shorter than the page
// starts at its first row.
ChatMemo::Row ChatMemo::LastPageTop() const {
  int rows_left = PageRows();
  for (std::size_t n = lines_.Size(); n-- > 0;) {
    const int rows = Rows(n);
    if (rows >= rows_left) return {n, rows - rows_left};
    rows_left -= rows;
  }
  return {};
}

ChatMemo::Row ChatMemo::TopRow() const { return at_end_ ? LastPageTop() : top_; }

std::vector<ChatMemo::Shown> ChatMemo::Page() const {
  std::vector<Shown> page;
  const Row top = TopRow();
  const int height = RowHeight();
  // When the page starts inside a line, that line's first rows lie above the viewport: at row 2
  // with a height of 16, y is 4 - 32 = -28.
  int y = kMargin - top.row * height;
  for (std::size_t n = top.line; n < lines_.Size() && y < viewport()->height(); ++n) {
    std::unique_ptr<QTextLayout> layout = Layout(n);
    const int rows = std::max(1, layout->lineCount());
    page.push_back({n, y, std::move(layout)});
    y += rows * height;
  }
  return page;
}

// A point above the page counts as its first line's first row, and one below the text as the last
// line's last row, so a drag outside still selects. An empty text gives the first place.
ChatMemo::Place ChatMemo::PlaceAt(QPoint point) const {
  const std::vector<Shown> page = Page();
  const int height = RowHeight();
  for (const Shown& shown : page) {
    const int rows = std::max(1, shown.layout->lineCount());
    if (point.y() >= shown.top + rows * height && &shown != &page.back()) continue;
    if (shown.layout->lineCount() == 0) return {shown.line, 0};
    const int row =
        std::clamp(point.y() < shown.top ? 0 : (point.y() - shown.top) / height, 0, rows - 1);
    return {shown.line, shown.layout->lineAt(row).xToCursor(point.x() - kMargin)};
  }
  return {};
}

// Clamps before comparing, as a row kept from a narrower width may no longer exist. Row compares
// by line and then by row; at or past the last page's top, at_end_ takes over and top_ is no
// longer read by TopRow().
void ChatMemo::ScrollTo(Row top) {
  if (lines_.Size() == 0) return;
  top.line = std::min(top.line, lines_.Size() - 1);
  top.row = std::clamp(top.row, 0, Rows(top.line) - 1);
  at_end_ = top >= LastPageTop();
  top_ = top;
  SyncScrollBar();
  RequestPaint();
}

void ChatMemo::ScrollRows(int rows) {
  if (lines_.Size() == 0) return;
  Row top = TopRow();
  top.row += rows;
  while (top.row < 0 && top.line > 0) top.row += Rows(--top.line);
  while (top.line + 1 < lines_.Size()) {
    const int line_rows = Rows(top.line);
    if (top.row < line_rows) break;
    top.row -= line_rows;
    ++top.line;
  }
  ScrollTo(top);
}

void ChatMemo::SyncScrollBar() {
  sync_.stop();
  const Row last = LastPageTop();
  // Setting the range and value calls scrollContentsBy, which would otherwise take it for the
  // user's move and jump to a line's first row.
  syncing_ = true;
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, ToScrollValue(last.line));
  bar->setPageStep(PageRows());
  bar->setValue(ToScrollValue(at_end_ ? last.line : top_.line));
  syncing_ = false;
  AnnounceAppended();
}

void ChatMemo::scrollContentsBy(int, int) {
  if (syncing_) return;
  // The user moved the scroll bar.
  const QScrollBar* bar = verticalScrollBar();
  if (bar->value() == bar->maximum()) {
    at_end_ = true;
    SyncScrollBar();
    RequestPaint();
  } else {
    ScrollTo({static_cast<std::size_t>(bar->value()), 0});
  }
}

// The two places are kept in the order they were made, so extending a selection can cross the
// anchor; readers of the selection sort them.
void ChatMemo::Select(Place anchor, Place cursor) {
  anchor_ = anchor;
  cursor_ = cursor;
  RequestPaint();
  if (QAccessible::isActive()) {
    const auto [begin, end] = SelectionOffsets();
    QAccessibleTextSelectionEvent selected(this, ToAccessibleOffset(begin),
                                           ToAccessibleOffset(end));
    selected.setCursorPosition(ToAccessibleOffset(CursorOffset()));
    QAccessible::updateAccessibility(&selected);
  }
}

void ChatMemo::SelectTo(QPoint point) { Select(anchor_, PlaceAt(point)); }

bool ChatMemo::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key == QKeySequence::Copy || key == QKeySequence::SelectAll) {
      // Accepting the override makes Qt send the keys here as a key press, even where a window
      // shortcut uses the same ones.
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void ChatMemo::paintEvent(QPaintEvent* event) {
  // Without this reset RequestPaint would return early from then on and ask for no more updates.
  paint_requested_ = false;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  const auto [begin, end] = std::minmax(anchor_, cursor_);
  for (const Shown& shown : Page()) {
    QList<QTextLayout::FormatRange> selection;
    if (begin != end && begin.line <= shown.line && shown.line <= end.line) {
      QTextLayout::FormatRange range;
      // A line in the middle of the selection is marked from 0 to its full length; the first and
      // last are cut at the selection's columns.
      range.start = shown.line == begin.line ? begin.column : 0;
      range.length =
          (shown.line == end.line ? end.column : static_cast<int>(shown.layout->text().size())) -
          range.start;
      range.format.setBackground(palette().brush(QPalette::Highlight));
      range.format.setForeground(palette().brush(QPalette::HighlightedText));
      selection.append(range);
    }
    shown.layout->draw(&painter, QPointF(kMargin, shown.top), selection, event->rect());
  }
}

void ChatMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Rewrap();
}

void ChatMemo::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) Rewrap();
}

// At the end there is no stored top to correct, since it is worked out anew. Otherwise ScrollTo
// fits the old row to the line's new row count, and may find that the last page is now reached.
void ChatMemo::Rewrap() {
  if (at_end_) {
    SyncScrollBar();
  } else {
    ScrollTo(top_);
  }
}

void ChatMemo::SetTextSize(int points) {
  // Starts from the application's font, not the present one, so that 0 undoes an earlier size. A
  // changed font comes back through changeEvent, which rewraps.
  QFont text = QApplication::font(this);
  if (points != 0) text.setPointSize(std::clamp(points, kSmallestTextSize, kLargestTextSize));
  setFont(text);
}

void ChatMemo::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    Copy();
  } else if (event == QKeySequence::SelectAll) {
    SelectAll();
  } else if (event == QKeySequence::MoveToNextLine) {
    ScrollRows(1);
  } else if (event == QKeySequence::MoveToPreviousLine) {
    ScrollRows(-1);
  } else if (event == QKeySequence::MoveToNextPage) {
    ScrollRows(PageRows());
  } else if (event == QKeySequence::MoveToPreviousPage) {
    ScrollRows(-PageRows());
  } else if (event == QKeySequence::MoveToStartOfDocument) {
    // When the whole text fits on the page its start is also the last page's top, so the view goes
    // on following the end.
    ScrollTo({});
  } else if (event == QKeySequence::MoveToEndOfDocument) {
    at_end_ = true;
    SyncScrollBar();
    RequestPaint();
  } else {
    event->ignore();
  }
}

void ChatMemo::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
  if (steps == 0) {
    event->ignore();
    return;
  }
  // Turning the wheel up gives a positive delta but means earlier rows, hence the minus: one step
  // at 3 lines a step is -3 rows.
  ScrollRows(-steps * QApplication::wheelScrollLines());
}

void ChatMemo::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const Place place = PlaceAt(event->position().toPoint());
  // With Shift the old anchor stays and just the moving end changes.
  Select(event->modifiers() & Qt::ShiftModifier ? anchor_ : place, place);
  selecting_ = true;
}

void ChatMemo::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_) return;
  // Kept for the drag timer, which goes on scrolling while the mouse rests outside.
  drag_point_ = event->position().toPoint();
  SelectTo(drag_point_);
  const bool outside = drag_point_.y() < 0 || drag_point_.y() >= viewport()->height();
  // Restarting a running timer at each move would put off its next tick for as long as the mouse
  // moves.
  if (outside && !drag_scroll_.isActive()) drag_scroll_.start();
  if (!outside) drag_scroll_.stop();
}

void ChatMemo::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !selecting_) return;
  selecting_ = false;
  drag_scroll_.stop();
  // X11 has a second clipboard for selected text, pasted with the middle button; platforms without
  // one skip this.
  if (QGuiApplication::clipboard()->supportsSelection()) CopyTo(QClipboard::Selection);
}

// Grows the clicked place both ways over word characters: in "ala ma" a click at column 5 selects
// 4 to 6, "ma". Between two other characters the selection is empty. The word's start becomes the
// anchor, so dragging on extends from there.
void ChatMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || lines_.Size() == 0) return;
  const Place place = PlaceAt(event->position().toPoint());
  const QString line = FromCp1250(lines_[place.line]);
  int begin = place.column;
  int end = place.column;
  while (begin > 0 && IsWordCharacter(line[begin - 1])) --begin;
  while (end < line.size() && IsWordCharacter(line[end])) ++end;
  Select({place.line, begin}, {place.line, end});
  selecting_ = true;
}

void ChatMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(MenuText("&Copy", QKeySequence::Copy), this, &ChatMemo::Copy);
  // Copy() would do nothing without a selection, so the entry is greyed out.
  copy->setEnabled(anchor_ != cursor_);
  menu.addSeparator();
  menu.addAction(MenuText("Select All", QKeySequence::SelectAll), this, &ChatMemo::SelectAll);
  menu.exec(event->globalPos());
}

}  // namespace gadak
