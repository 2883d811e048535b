#include "ui/chat_memo_accessible.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "tests/screen_reader.h"
#include "tests/x11_suite.h"
#include "ui/chat_memo.h"
#include "ui/qt_text.h"

namespace gadak {
namespace {

struct Found {
  QString text;
  int start = 0;
  int end = 0;
  friend bool operator==(const Found&, const Found&) = default;
};

using Boundary = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*,
                                                       int*) const;

Found Ask(const QAccessibleTextInterface* text, Boundary boundary, int offset,
          QAccessible::TextBoundaryType type) {
  Found found;
  found.text = (text->*boundary)(offset, type, &found.start, &found.end);
  return found;
}

QString Show(const Found& found) {
  return QString("\"%1\" %2..%3").arg(found.text).arg(found.start).arg(found.end);
}

// What was seen of the events the log sent.
struct Seen {
  QAccessible::Event type;
  int position;
  QString text;
};
std::vector<Seen>& Events() {
  static std::vector<Seen> events;
  return events;
}
void Record(QAccessibleEvent* event) {
  if (event->type() == QAccessible::TextInserted) {
    auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
    Events().push_back({event->type(), inserted->changePosition(), inserted->textInserted()});
  } else if (event->type() == QAccessible::TextRemoved) {
    auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
    Events().push_back({event->type(), removed->changePosition(), removed->textRemoved()});
  } else if (event->type() == QAccessible::TextSelectionChanged) {
    auto* selected = static_cast<QAccessibleTextSelectionEvent*>(event);
    Events().push_back(
        {event->type(), selected->selectionStart(), QString::number(selected->selectionEnd())});
  }
}

}  // namespace

class ChatMemoAccessibleTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<ChatMemo> memo_;

  QAccessibleInterface* Node() { return QAccessible::queryAccessibleInterface(memo_.get()); }
  QAccessibleTextInterface* Text() { return Node()->textInterface(); }
  // Appends Windows-1250 lines and returns them as the reader should get them.
  QStringList AppendLines(const std::vector<std::string>& lines) {
    QStringList shown;
    for (const std::string& line : lines) {
      memo_->Append(line);
      shown << FromCp1250(line);
    }
    return shown;
  }

 private slots:
  void init() {
    memo_ = std::make_unique<ChatMemo>();
    memo_->resize(425, 465);
    memo_->show();
    QVERIFY(QTest::qWaitForWindowExposed(memo_.get()));
  }

  void cleanup() { memo_.reset(); }

  void isAReadOnlyTextOfManyLines() {
    QAccessibleInterface* node = Node();
    QVERIFY(node != nullptr);
    QCOMPARE(node->role(), QAccessible::EditableText);
    QVERIFY(node->state().readOnly);
    QVERIFY(node->state().multiLine);
    QVERIFY(node->state().focusable);
    QVERIFY(node->textInterface() != nullptr);
    // Nothing to read yet, and no line to find.
    QCOMPARE(Text()->characterCount(), 0);
    QCOMPARE(Text()->text(0, -1), QString());
    QCOMPARE(Ask(Text(), &QAccessibleTextInterface::textAtOffset, 0, QAccessible::LineBoundary),
             (Found{QString(), -1, -1}));
  }

  // Each line at, before and after offsets at its start, inside it and on its
  // '\n', Polish letters read from Windows-1250; and every character, word
  // and sentence agrees with Qt's boundaries over the whole text.
  void readsLinesAndEveryBoundaryAtEveryOffset() {
    const QStringList lines =
        AppendLines({"ala ma kota", "", "", "...",
                     "za\277\363\263\346 g\352\234l\271 ja\237\361. Drugie!", " <TY> koniec"});
    QCOMPARE(lines[4], QString::fromUtf8("zażółć gęślą jaźń. Drugie!"));
    const QString whole = lines.join('\n');
    QAccessibleTextInterface* text = Text();
    QCOMPARE(text->characterCount(), whole.size());
    QCOMPARE(text->text(0, -1), whole);
    QCOMPARE(text->text(5, 20), whole.mid(5, 15));

    const auto at = &QAccessibleTextInterface::textAtOffset;
    const auto before = &QAccessibleTextInterface::textBeforeOffset;
    const auto after = &QAccessibleTextInterface::textAfterOffset;
    const auto line = [&](qsizetype n) {
      int start = 0;
      for (qsizetype k = 0; k < n; ++k) start += static_cast<int>(lines[k].size()) + 1;
      const bool last = n + 1 == lines.size();
      return Found{lines[n] + (last ? "" : "\n"), start,
                   start + static_cast<int>(lines[n].size()) + (last ? 0 : 1)};
    };
    const Found none{QString(), -1, -1};
    for (qsizetype n = 0; n < lines.size(); ++n) {
      const Found own = line(n);
      for (const int offset : {own.start, (own.start + own.end) / 2, own.end - 1}) {
        if (offset < own.start) continue;
        const QString where = QString("line %1, offset %2").arg(n).arg(offset);
        QCOMPARE(Show(Ask(text, at, offset, QAccessible::LineBoundary)), Show(own));
        QCOMPARE(Show(Ask(text, before, offset, QAccessible::LineBoundary)),
                 Show(n > 0 ? line(n - 1) : none));
        QCOMPARE(Show(Ask(text, after, offset, QAccessible::LineBoundary)),
                 Show(n + 1 < lines.size() ? line(n + 1) : none));
      }
    }
    // -1 is the end, on the last line; past the end there is nothing.
    QCOMPARE(Show(Ask(text, at, -1, QAccessible::LineBoundary)), Show(line(lines.size() - 1)));
    QCOMPARE(Show(Ask(text, at, static_cast<int>(whole.size()) + 1, QAccessible::LineBoundary)),
             Show(none));

    // Qt's boundaries over the whole text, the log's with nothing left out.
    const PlainText reference(whole);
    const QAccessible::TextBoundaryType types[] = {
        QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
        QAccessible::NoBoundary};
    for (const Boundary boundary : {at, before, after}) {
      for (const QAccessible::TextBoundaryType type : types) {
        for (int offset = -1; offset <= whole.size(); ++offset) {
          // Nothing stands at the end, where Qt 6.4's own word and sentence
          // boundaries loop for ever: no reader may be left waiting there.
          const bool at_end = boundary == at && (offset == -1 || offset == whole.size());
          const Found expected = at_end && type != QAccessible::NoBoundary
                                     ? none
                                     : Ask(&reference, boundary, offset, type);
          const Found found = Ask(text, boundary, offset, type);
          QVERIFY2(found == expected, qPrintable(QString("boundary %1, offset %2: %3, Qt: %4")
                                                     .arg(type)
                                                     .arg(offset)
                                                     .arg(Show(found), Show(expected))));
        }
      }
    }
  }

  // Lines spread over several chunks of the log's storage, one of them
  // longer than a chunk: each is found at its offset.
  void findsLinesAcrossALongLog() {
    std::vector<std::string> bytes;
    constexpr int kLines = 300000;
    for (int n = 0; n < kLines; ++n) {
      bytes.push_back(n == kLines / 2 ? std::string(3 << 20, '\271')
                                      : "wiersz " + std::to_string(n) + " \277\363\263w");
    }
    const QStringList lines = AppendLines(bytes);
    std::vector<int> starts;
    int start = 0;
    for (const QString& line : lines) {
      starts.push_back(start);
      start += static_cast<int>(line.size()) + 1;
    }
    QAccessibleTextInterface* text = Text();
    QCOMPARE(text->characterCount(), start - 1);
    std::vector<int> checked = {0, 1, kLines / 2 - 1, kLines / 2, kLines / 2 + 1, kLines - 1};
    for (int n = 0; n < kLines; n += 9973) checked.push_back(n);
    for (const int n : checked) {
      const Found found = Ask(text, &QAccessibleTextInterface::textAtOffset, starts[n] + 3,
                              QAccessible::LineBoundary);
      QCOMPARE(found.start, starts[n]);
      QCOMPARE(found.text.size(), lines[n].size() + (n + 1 < kLines ? 1 : 0));
      QVERIFY2(found.text.startsWith(lines[n]), qPrintable(QString::number(n)));
      QCOMPARE(text->text(starts[n], starts[n] + 12), lines[n].left(12));
    }
  }

  void selectionReadsAndSetsTheLogs() {
    const QString whole = AppendLines({"pierwszy wiersz", "drugi \263\363d\237"}).join('\n');
    QAccessibleTextInterface* text = Text();
    QCOMPARE(text->selectionCount(), 0);
    memo_->SelectAll();
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, whole.size());

    text->setSelection(0, 9, 22);
    QCOMPARE(memo_->SelectedText(), whole.mid(9, 13));
    QCOMPARE(text->cursorPosition(), 22);
    // Made backwards, the same text; the cursor is where it was made towards.
    text->setSelection(0, 22, 9);
    QCOMPARE(memo_->SelectedText(), whole.mid(9, 13));
    text->selection(0, &start, &end);
    QCOMPARE(start, 9);
    QCOMPARE(end, 22);
    QCOMPARE(text->cursorPosition(), 9);
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    QVERIFY(memo_->SelectedText().isEmpty());
    text->setCursorPosition(4);
    QCOMPARE(text->cursorPosition(), 4);
    QCOMPARE(text->selectionCount(), 0);
  }

  // Where each character is on screen, and which is at a point: a reader
  // that follows the mouse, or a magnifier that follows the reader, uses them.
  void charactersHaveTheirPlacesOnScreen() {
    std::vector<std::string> many;
    for (int n = 0; n < 200; ++n) many.push_back("wiersz " + std::to_string(n));
    const QStringList lines = AppendLines(many);
    QAccessibleTextInterface* text = Text();
    const QRect view(memo_->viewport()->mapToGlobal(QPoint(0, 0)), memo_->viewport()->size());
    // The log shows its end: the last line is on screen, the first is not.
    const int last = text->characterCount() - static_cast<int>(lines.back().size());
    for (int offset = last; offset < text->characterCount(); ++offset) {
      const QRect box = text->characterRect(offset);
      QVERIFY2(!box.isEmpty() && view.contains(box), qPrintable(QString::number(offset)));
      QCOMPARE(text->offsetAtPoint(box.center()), offset);
    }
    QVERIFY(text->characterRect(0).isEmpty());
    QCOMPARE(text->offsetAtPoint(view.topLeft() - QPoint(5, 5)), -1);
    text->scrollToSubstring(0, 6);
    QVERIFY(view.contains(text->characterRect(0)));
    QCOMPARE(text->offsetAtPoint(text->characterRect(1).center()), 1);
  }

  // Readers hear of appended lines once the event loop runs, all of them in
  // one event, and of the text going when the log is cleared.
  void tellsReadersOfAppendedAndClearedText() {
    if (!QAccessible::isActive()) {
      if (testing::AskAsAScreenReader(memo_.get())) {
        QVERIFY(QAccessible::isActive());
      } else if (qEnvironmentVariableIsSet("GADAK_NEEDS_ACCESSIBILITY")) {
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
      } else {
        QSKIP("no accessibility bridge is active, and Qt passes no events on without one");
      }
    }
    Events().clear();
    const QAccessible::UpdateHandler bridge = QAccessible::installUpdateHandler(Record);
    memo_->Append("cze\234\346");
    memo_->Append("a\nb");
    QCoreApplication::processEvents();
    memo_->Append("\277");
    QCoreApplication::processEvents();
    memo_->SelectOffsets(2, 4);
    memo_->Clear();
    QAccessible::installUpdateHandler(bridge);

    std::vector<std::pair<int, QString>> inserted, removed, selected;
    for (const Seen& seen : Events()) {
      if (seen.type == QAccessible::TextInserted) inserted.emplace_back(seen.position, seen.text);
      if (seen.type == QAccessible::TextRemoved) removed.emplace_back(seen.position, seen.text);
      if (seen.type == QAccessible::TextSelectionChanged) {
        selected.emplace_back(seen.position, seen.text);
      }
    }
    using Change = std::pair<int, QString>;
    QCOMPARE(inserted, (std::vector<Change>{{0, QString::fromUtf8("cześć\na\nb")},
                                            {9, QString::fromUtf8("\nż")}}));
    QCOMPARE(removed, (std::vector<Change>{{0, QString::fromUtf8("cześć\na\nb\nż")}}));
    QCOMPARE(selected, (std::vector<Change>{{2, "4"}}));
  }
};

}  // namespace gadak

int main(int argc, char* argv[]) {
  // Registered a second time for a real X server with an accessibility bus
  // (scripts/with-accessibility-bus.sh), where Qt's bridge is active.
  using gadak::testing::SuiteStart;
  return gadak::testing::RunSuite<gadak::ChatMemoAccessibleTest>(
      "chat_memo_accessible_test",
      {.server = SuiteStart::Server::kAlso, .polish_texts = false, .own_settings = true}, argc,
      argv);
}

#include "chat_memo_accessible_test.moc"
