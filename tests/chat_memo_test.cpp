/*
 * Drives a shown ChatMemo with synthetic mouse and key events, then reads back its text,
 * selection, scroll bar and pixels. What stands in a given row is found by double-clicking a point
 * in it and reading the word that becomes selected. The row helpers turn row numbers into points
 * using the memo's current font, and Settle lets pending events run before the scroll bar or the
 * drawing is judged. Each test starts from a new, exposed window, so no text, size or scroll
 * position carries over.
 */
#include "ui/chat_memo.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <string>

#include "ui/text_sizes.h"

namespace gadak {

// QTest runs the private slots as tests, with init before and cleanup after each one, and again
// for each row that a matching _data slot supplies.
class ChatMemoTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<ChatMemo> memo_;

  // Read from the memo's font at each call, so points stay right after SetTextSize changes the row
  // height.
  int RowHeight() const { return memo_->fontMetrics().lineSpacing(); }
  // A point in the text's row-th row from the top, `x` from the left of the text.
  QPoint InRow(int row, int x = 0) const {
    // The text starts 4 pixels in, and the half row aims at the middle of the row. With rows 16
    // pixels high, row 1 gives y = 4 + 16 + 8 = 28.
    return QPoint(4 + x, 4 + row * RowHeight() + RowHeight() / 2);
  }
  // Measured up from the bottom edge, so it meets the last line only when the log is scrolled to
  // its end and has rows enough to fill the view.
  QPoint InLastRow(int x = 0) const {
    return QPoint(4 + x, memo_->viewport()->height() - 4 - RowHeight() / 2);
  }
  void DoubleClick(QPoint point) {
    QTest::mouseDClick(memo_->viewport(), Qt::LeftButton, Qt::NoModifier, point);
  }
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(memo_->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(memo_->viewport(), to);
    QTest::mouseRelease(memo_->viewport(), Qt::LeftButton, Qt::NoModifier, to);
  }
  // "w0" to "w<count - 1>", one a line.
  void AppendNumbered(int count) {
    // The lines are short enough to take one row each, which lets the tests equate line numbers
    // with rows.
    for (int n = 0; n < count; ++n) memo_->Append("w" + std::to_string(n));
  }
  void Settle() { QCoreApplication::processEvents(); }
  // The height of what is drawn in the text's colour, as the log shows it.
  int InkHeight() {
    const QImage shown = memo_->viewport()->grab().toImage();
    const QRgb text = memo_->palette().color(QPalette::Text).rgb();
    // If no pixel has the text's colour, these starting values make the result minus the image's
    // height, so a caller can tell an empty drawing by a result that is not positive.
    int top = shown.height(), bottom = -1;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        // Only exact matches count, so the blended pixels at smoothed edges are left out.
        if (shown.pixel(x, y) != text) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    return bottom - top + 1;
  }

 private slots:
  void init() {
    memo_ = std::make_unique<ChatMemo>();
    memo_->resize(425, 465);
    memo_->show();
    QVERIFY(QTest::qWaitForWindowExposed(memo_.get()));
  }

  void cleanup() { memo_.reset(); }

  void appendsLinesAndClearsThemAll() {
    memo_->Append(" <TY> za\xBF\xF3\xB3\xE6");  // Windows-1250
    memo_->Append("a\nb");
    memo_->Append("");
    // The line break inside "a\nb" makes two lines and the empty string makes one: 1 + 2 + 1 = 4.
    // Text() joins them with '\n', so the one at its end comes before the empty fourth line.
    QCOMPARE(memo_->LineCount(), std::size_t{4});
    QCOMPARE(memo_->Text(), QString::fromUtf8(" <TY> zażółć\na\nb\n"));
    memo_->Clear();
    QCOMPARE(memo_->LineCount(), std::size_t{0});
    QVERIFY(memo_->Text().isEmpty());
    memo_->Append("c");
    QCOMPARE(memo_->Text(), QString("c"));
  }

  void dragSelectsAndCtrlCCopies() {
    memo_->Append("pierwszy wiersz");
    memo_->Append("drugi wiersz");
    memo_->Append("trzeci");
    // Distances come from the font's own widths, so the drag ends between the same two letters
    // whatever font is in use.
    const int second_word = memo_->fontMetrics().horizontalAdvance("drugi ");
    Drag(InRow(0, memo_->fontMetrics().horizontalAdvance("pierwszy ")), InRow(1, second_word));
    QCOMPARE(memo_->SelectedText(), QString("wiersz\ndrugi "));

    // Emptied first, so that the text found afterwards can only have come from Ctrl+C.
    QApplication::clipboard()->clear();
    QTest::keyClick(memo_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("wiersz\ndrugi "));

    // Dragged backwards, the same text.
    Drag(InRow(1, second_word), InRow(0, memo_->fontMetrics().horizontalAdvance("pierwszy ")));
    QCOMPARE(memo_->SelectedText(), QString("wiersz\ndrugi "));

    QTest::keyClick(memo_.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(memo_->SelectedText(), memo_->Text());
    QTest::keyClick(memo_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("pierwszy wiersz\ndrugi wiersz\ntrzeci"));
  }

  // A line wider than the log goes on in the rows below it.
  void longLinesWrapAtTheWidth() {
    std::string line;
    for (int n = 1; n <= 200; ++n) line += "a" + std::to_string(n) + " ";
    memo_->Append(line);
    // One pixel into the second row lands on its first word. That word is neither a1, which opens
    // the first row, nor a200, which ends the line.
    DoubleClick(InRow(1, 1));
    const QString word = memo_->SelectedText();
    QVERIFY2(word.startsWith('a') && word != "a1" && word != "a200", qPrintable(word));
    // Narrower, the second row starts earlier in the line.
    memo_->resize(200, 465);
    Settle();
    // Back to the start of the log, so that row 1 is again the second row of the line after the
    // new wrapping.
    QTest::keyClick(memo_.get(), Qt::Key_Home, Qt::ControlModifier);
    DoubleClick(InRow(1, 1));
    QVERIFY2(memo_->SelectedText().mid(1).toInt() < word.mid(1).toInt(),
             qPrintable(memo_->SelectedText()));
  }

  void textSizeSteps_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("larger");
    QTest::addColumn<int>("smaller");
    QTest::newRow("a step") << 9 << 10 << 8;
    QTest::newRow("where the steps widen") << 12 << 14 << 11;
    QTest::newRow("between steps") << 13 << 14 << 12;
    QTest::newRow("the smallest") << kSmallestTextSize << 7 << kSmallestTextSize;
    QTest::newRow("the largest") << kLargestTextSize << kLargestTextSize << 40;
    // A size outside the steps goes to the nearest end in both directions, so even "smaller" than
    // 2 gives the smallest step.
    QTest::newRow("below the steps") << 2 << kSmallestTextSize << kSmallestTextSize;
    QTest::newRow("above the steps") << 100 << kLargestTextSize << kLargestTextSize;
  }

  void textSizeSteps() {
    QFETCH(int, points);
    QFETCH(int, larger);
    QFETCH(int, smaller);
    QCOMPARE(LargerTextSize(points), larger);
    QCOMPARE(SmallerTextSize(points), smaller);
  }

  void textSizeIsKeptWithinTheSteps_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("points");
    // Zero asks for the application's own size and is not raised to the smallest step.
    QTest::newRow("the application's") << 0 << QApplication::font().pointSize();
    QTest::newRow("a step") << 20 << 20;
    QTest::newRow("too small") << 1 << kSmallestTextSize;
    QTest::newRow("too large") << 1000 << kLargestTextSize;
  }

  void textSizeIsKeptWithinTheSteps() {
    QFETCH(int, asked);
    QFETCH(int, points);
    memo_->SetTextSize(asked);
    QCOMPARE(memo_->TextSize(), points);
    QCOMPARE(memo_->font().family(), QApplication::font().family());
  }

  // Larger text is drawn larger, fewer rows fit, and the end stays in view.
  void largerTextIsDrawnLargerAndTheEndStaysInView() {
    memo_->Append("MMMM");
    Settle();
    const int usual_ink = InkHeight();
    QVERIFY(usual_ink > 0);
    memo_->SetTextSize(memo_->TextSize() * 2);
    Settle();
    const int larger_ink = InkHeight();
    // Glyphs are fitted to whole pixels, so twice the point size need not give exactly twice the
    // height. Half as much again is enough: ink of 10 pixels must grow to at least 15.
    QVERIFY2(larger_ink >= usual_ink * 3 / 2,
             qPrintable(QString("%1 -> %2").arg(usual_ink).arg(larger_ink)));

    memo_->Clear();
    memo_->SetTextSize(0);
    AppendNumbered(1000);
    Settle();
    const QScrollBar* bar = memo_->verticalScrollBar();
    const int usual_page = bar->pageStep();
    memo_->SetTextSize(memo_->TextSize() * 2);
    Settle();
    QVERIFY(bar->pageStep() < usual_page);
    QCOMPARE(bar->value(), bar->maximum());
    DoubleClick(InLastRow());
    QCOMPARE(memo_->SelectedText(), QString("w999"));
    DoubleClick(InRow(0));
    // The page step counts the rows that fit. At the end of 1000 one-row lines, a page of 20 shows
    // w980 to w999, so the top row is w(1000 - 20).
    QCOMPARE(memo_->SelectedText(), QString("w%1").arg(1000 - bar->pageStep()));
  }

  // Shown at its end, the log stays there as lines come; scrolled back, it
  // stays where the user left it.
  void followsTheEndUntilScrolledBack() {
    AppendNumbered(1000);
    Settle();
    const QScrollBar* bar = memo_->verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    DoubleClick(InLastRow());
    QCOMPARE(memo_->SelectedText(), QString("w999"));

    memo_->Append("koniec");
    Settle();
    QCOMPARE(bar->value(), bar->maximum());
    DoubleClick(InLastRow());
    QCOMPARE(memo_->SelectedText(), QString("koniec"));

    // Leaves the end, so the line appended next must not move the view.
    QTest::keyClick(memo_.get(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    memo_->Append("jeszcze");
    Settle();
    QCOMPARE(bar->value(), 0);
    DoubleClick(InRow(0));
    QCOMPARE(memo_->SelectedText(), QString("w0"));

    QTest::keyClick(memo_.get(), Qt::Key_PageDown);
    DoubleClick(InRow(0));
    // One page down from row 0 puts the row numbered by the page step on top: w25 for a page of
    // 25.
    QCOMPARE(memo_->SelectedText(), QString("w%1").arg(bar->pageStep()));
    QTest::keyClick(memo_.get(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->maximum());
    DoubleClick(InLastRow());
    QCOMPARE(memo_->SelectedText(), QString("jeszcze"));
  }

  // A line taller than the log is read row by row, to its end.
  void aLineTallerThanTheLogScrollsByRows() {
    std::string line;
    for (int n = 1; n <= 3000; ++n) line += "a" + std::to_string(n) + " ";
    memo_->Append("przed");
    memo_->Append(line);
    memo_->Append("po");
    QTest::keyClick(memo_.get(), Qt::Key_Home, Qt::ControlModifier);
    int last = 0;
    for (int page = 0; page < 3; ++page) {
      QTest::keyClick(memo_.get(), Qt::Key_PageDown);
      DoubleClick(InRow(0, 1));
      const int number = memo_->SelectedText().mid(1).toInt();
      // The number must grow with each page and stay below 3000, which shows the view moving
      // inside the one long line. A word without a number, such as "przed", converts to 0 and
      // fails too.
      QVERIFY2(number > last && number < 3000, qPrintable(memo_->SelectedText()));
      last = number;
    }
    QTest::keyClick(memo_.get(), Qt::Key_End, Qt::ControlModifier);
    DoubleClick(InLastRow());
    QCOMPARE(memo_->SelectedText(), QString("po"));
  }

  void scrollBarMovesTheText() {
    AppendNumbered(1000);
    Settle();
    memo_->verticalScrollBar()->setValue(500);
    DoubleClick(InRow(0));
    QCOMPARE(memo_->SelectedText(), QString("w500"));
    memo_->verticalScrollBar()->setValue(memo_->verticalScrollBar()->maximum());
    DoubleClick(InLastRow());
    QCOMPARE(memo_->SelectedText(), QString("w999"));
  }
};

}  // namespace gadak

int main(int argc, char* argv[]) {
  // Widgets, fonts and the clipboard need the application object, so it is made before the test.
  QApplication app(argc, argv);
  gadak::ChatMemoTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "chat_memo_test.moc"
