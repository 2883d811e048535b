// The preview before a file is taught, with previews made by hand: what it
// shows, and what the keys choose in it.
#include "ui/teach_preview.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "engine/code_page.h"
#include "tests/x11_suite.h"

namespace gadak {
namespace {

// Converts a UTF-8 literal to the code page that the conversations hold their text in. A literal
// with a character outside Windows-1250 ends the run through qFatal, so a slip in a test's text
// can't pass as a different text.
std::string Cp1250(std::string_view utf8) {
  std::string text;
  if (!Utf8ToCp1250(utf8, &text)) qFatal("not Windows-1250: %s", std::string(utf8).c_str());
  return text;
}

// Three people over two dialogues, with more turns than the window lists.
LessonPreview Chat() {
  // Turns 0 and 2 start a dialogue, so the first dialogue has two turns and the second has 23.
  // Speakers take turns by `i % 3`: turn 19 is Łucja's, as 19 % 3 is 1.
  Conversation c;
  c.kind = ConversationKind::kWhatsApp;
  c.speakers = {"Ala", Cp1250("Łucja"), "Ela"};
  for (std::uint32_t i = 0; i < 25; ++i) {
    c.turns.push_back({Cp1250("wypowiedź ") + std::to_string(i), i % 3, i == 0 || i == 2});
  }
  return PreviewOf(c);
}

// A preview without speakers, filled in directly instead of through PreviewOf. The counts are
// above a thousand so that the grouping of digits shows, and they exceed the two turns given, so
// the window has to mark that more follow. Its `kind` is left for Open to set.
LessonPreview Lines() {
  LessonPreview preview;
  preview.dialogues = 1200;
  preview.turns = 15000;
  preview.first_turns = {{"jeden", kNoSpeaker, true}, {"dwa", kNoSpeaker, false}};
  return preview;
}

}  // namespace

// Each test opens the real dialog through Open, works it from inside the callback, and then checks
// the returned choice and the kinds noted in `asked_`.
class TeachPreviewTest : public QObject {
  Q_OBJECT

  // Opens the preview of `first` and hands it to `act` once it is open. The
  // kinds read again are noted; the chat is read as a chat, anything else
  // as lines, unless `fails`.
  std::optional<LessonChoice> Open(const LessonPreview& first,
                                   const std::function<void(QDialog&)>& act, bool fails = false) {
    // Qt Test runs all the tests and data rows on one object, so the kinds noted by the one before
    // would otherwise be counted here too.
    asked_.clear();
    // Set before AskLessonPreview, which returns only once the preview is over. The callback holds
    // `act` by reference, so it must not be used after Open returns; cleanup() takes it away.
    SetLessonPreviewAnswer([&](QDialog& dialog) {
      // Until the window is active QApplication::focusWidget() may be null, and the key tests
      // would have nothing to send their keys to.
      QVERIFY(QTest::qWaitForWindowActive(&dialog));
      act(dialog);
      // Whatever `act` left open is cancelled, so that a failed check ends.
      if (dialog.isVisible()) dialog.reject();
    });
    return AskLessonPreview(
        nullptr, "czat.txt", first, [&](ConversationKind kind) -> std::optional<LessonPreview> {
          // Noted before the failure is decided, so that a reading that fails is seen in `asked_`
          // as well.
          asked_.push_back(kind);
          if (fails) return std::nullopt;
          LessonPreview preview = kind == ConversationKind::kWhatsApp ? Chat() : Lines();
          // Lines() sets no kind, and the same lines stand in for several kinds, so the preview is
          // given the one asked for.
          preview.kind = kind;
          return preview;
        });
  }

  // The kinds the dialog asked to have read again, in order. The first preview is passed in
  // ready-made and is not among them.
  std::vector<ConversationKind> asked_;

 private slots:
  // Qt Test calls this after each test and each data row, even a failed one, so no callback
  // outlives the Open that set it.
  void cleanup() { SetLessonPreviewAnswer(nullptr); }

  void showsTheKindTheCountsTheFirstTurnsAndTheSpeakers() {
    Open(Chat(), [](QDialog& dialog) {
      QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Podgląd nauki"));
      QCOMPARE(dialog.findChild<QComboBox*>("Rodzaj")->currentText(),
               QString::fromUtf8("WhatsApp (eksport czatu)"));
      // The counts are of the whole chat, 25 turns, though only the first twenty are listed below.
      QCOMPARE(dialog.findChild<QLabel*>("Liczby")->text(),
               QString::fromUtf8("dialogów: 2, wypowiedzi: 25, rozmówców: 3"));
      const QStringList lines =
          dialog.findChild<QPlainTextEdit*>("Wypowiedzi")->toPlainText().split('\n');
      // The blank line stands before turn 2, which starts the second dialogue. Turn 0 starts one
      // too, but nothing is put before the first.
      QCOMPARE(lines.mid(0, 5), (QStringList{QString::fromUtf8("Ala: wypowiedź 0"),
                                             QString::fromUtf8("Łucja: wypowiedź 1"), "",
                                             QString::fromUtf8("Ela: wypowiedź 2"),
                                             QString::fromUtf8("Ala: wypowiedź 3")}));
      // The first twenty turns, a blank line between the dialogues, and a
      // mark that more follow.
      QCOMPARE(lines.size(), static_cast<int>(kFirstTurns) + 2);
      // Twenty turns, one blank line and the mark make 22 lines, so the last turn shown is at
      // index 20.
      QCOMPARE(lines[lines.size() - 2], QString::fromUtf8("Łucja: wypowiedź 19"));
      QCOMPARE(lines.last(), QString::fromUtf8("…"));
      auto* speakers = dialog.findChild<QListWidget*>("Rozmowcy");
      QVERIFY(speakers->isVisible());
      QCOMPARE(speakers->count(), 3);
      for (int i = 0; i < 3; ++i) QCOMPARE(speakers->item(i)->checkState(), Qt::Checked);
      QCOMPARE(speakers->item(1)->text(), QString::fromUtf8("Łucja"));
      auto* naucz = dialog.findChild<QPushButton*>("Naucz");
      QCOMPARE(naucz->text(), QString("Naucz"));
      // Being the default button is what lets Enter press it from another control, as the key rows
      // rely on.
      QVERIFY(naucz->isDefault());
      QCOMPARE(dialog.findChild<QPushButton*>("Anuluj")->text(), QString("Anuluj"));
    });
  }

  // Keys as a person presses them: Alt with a label's letter goes to its
  // control, Space ticks, Enter presses Naucz, Escape Anuluj.
  void keysChooseWhatIsTaught_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("taught");
    QTest::addColumn<int>("kind");
    // One value for each speaker, in the order of the list; true where the speaker's box is left
    // ticked.
    QTest::addColumn<QList<bool>>("says");
    QTest::addColumn<int>("rereadings");
    const int whatsapp = static_cast<int>(ConversationKind::kWhatsApp);
    QTest::newRow("Enter: as recognised, everyone")
        << QStringList{"Return"} << true << whatsapp << QList<bool>{true, true, true} << 0;
    // Alt+C lands on the first speaker, so one Down reaches Łucja, the second.
    QTest::newRow("Łucja unticked") << QStringList{"Alt+C", "Down", "Space", "Return"} << true
                                    << whatsapp << QList<bool>{true, false, true} << 0;
    // Unticking everyone does not block Naucz: a choice still comes back, with false for each
    // speaker.
    QTest::newRow("nobody") << QStringList{"Alt+C", "Space", "Down",  "Space",
                                           "Down",  "Space", "Return"}
                            << true << whatsapp << QList<bool>{false, false, false} << 0;
    // The one step down causes one rereading, and the lines it brings have no speakers, so `says`
    // is empty.
    QTest::newRow("another kind, a file of lines")
        << QStringList{"Alt+R", "Down", "Return"} << true
        << static_cast<int>(ConversationKind::kMessenger) << QList<bool>{} << 1;
    // Each step in the list rereads the file, also the one that returns to the kind it began with,
    // hence two rereadings.
    QTest::newRow("another kind and back") << QStringList{"Alt+R", "Up", "Down", "Return"} << true
                                           << whatsapp << QList<bool>{true, true, true} << 2;
    // The kind here is only a filler: the test returns before comparing it when nothing is taught.
    QTest::newRow("Escape") << QStringList{"Alt+C", "Space", "Escape"} << false << 0
                            << QList<bool>{} << 0;
  }
  void keysChooseWhatIsTaught() {
    QFETCH(QStringList, keys);
    QFETCH(bool, taught);
    QFETCH(int, kind);
    QFETCH(QList<bool>, says);
    QFETCH(int, rereadings);
    const std::optional<LessonChoice> choice = Open(Chat(), [&](QDialog&) {
      for (const QString& key : keys) {
        // The focus is looked up anew for each key, because Alt with a letter moves it and the
        // next key must go to the control it reached.
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(key));
      }
    });
    QCOMPARE(choice.has_value(), taught);
    QCOMPARE(static_cast<int>(asked_.size()), rereadings);
    // Without a choice there is nothing to dereference below.
    if (!taught) return;
    QCOMPARE(static_cast<int>(choice->kind), kind);
    QCOMPARE(QList<bool>(choice->says.begin(), choice->says.end()), says);
  }

  void aFileReadAsAnotherKindShowsWhatItHolds() {
    Open(Chat(), [](QDialog& dialog) {
      // Index 0 is kDialogue, whose turns are counted as «wierszy»; index 4, kSubtitles, and index
      // 3, kIrc, count «wypowiedzi». The numbers stay the same as the same Lines() comes back each
      // time.
      dialog.findChild<QComboBox*>("Rodzaj")->setCurrentIndex(0);
      QCOMPARE(dialog.findChild<QLabel*>("Liczby")->text(),
               QString::fromUtf8("dialogów: 1\u00A0200, wierszy: 15\u00A0000"));
      QCOMPARE(dialog.findChild<QPlainTextEdit*>("Wypowiedzi")->toPlainText(),
               QString("jeden\ndwa\n\u2026"));
      // The list is hidden when the preview read again has no speakers, though the chat shown
      // before had three.
      QVERIFY(!dialog.findChild<QListWidget*>("Rozmowcy")->isVisible());
      dialog.findChild<QComboBox*>("Rodzaj")->setCurrentIndex(4);
      QCOMPARE(dialog.findChild<QLabel*>("Liczby")->text(),
               QString::fromUtf8("dialogów: 1\u00A0200, wypowiedzi: 15\u00A0000"));
      dialog.findChild<QComboBox*>("Rodzaj")->setCurrentIndex(3);
      // The count of speakers is shown for this kind even when it is 0, while for subtitles it is
      // left out.
      QCOMPARE(dialog.findChild<QLabel*>("Liczby")->text(),
               QString::fromUtf8("dialogów: 1\u00A0200, wypowiedzi: 15\u00A0000, rozmówców: 0"));
    });
    QCOMPARE(asked_,
             (std::vector<ConversationKind>{ConversationKind::kDialogue,
                                            ConversationKind::kSubtitles, ConversationKind::kIrc}));
  }

  // The reading has shown why; nothing is to be taught.
  // On whatever screen and scale the run has (the suite is registered at
  // 100 %, 150 % and 200 %): the whole window, with its buttons and the
  // speakers' check boxes, is on the screen's available area.
  void fitsTheScreen() {
    Open(Chat(), [](QDialog& dialog) {
      const QRect available = dialog.screen()->availableGeometry();
      // frameGeometry() takes in the title bar and borders, which geometry() would leave out.
      QVERIFY(available.contains(dialog.frameGeometry()));
      const auto on_screen = [&](const QWidget* w, const QRect& area) {
        return available.contains(QRect(w->mapToGlobal(area.topLeft()), area.size()));
      };
      for (const char* name : {"Naucz", "Anuluj", "Rodzaj", "Wypowiedzi", "Rozmowcy"}) {
        const auto* control = dialog.findChild<QWidget*>(name);
        QVERIFY2(on_screen(control, control->rect()), name);
      }
      auto* speakers = dialog.findChild<QListWidget*>("Rozmowcy");
      for (int i = 0; i < speakers->count(); ++i) {
        const QRect item = speakers->visualItemRect(speakers->item(i));
        // An item's rectangle is in the viewport's coordinates, so lying within it means that the
        // row is seen whole without scrolling.
        QVERIFY2(speakers->viewport()->rect().contains(item),
                 qPrintable(speakers->item(i)->text()));
      }
    });
  }

  void aFailedReadingClosesThePreview() {
    const std::optional<LessonChoice> choice = Open(
        Chat(), [](QDialog& dialog) { dialog.findChild<QComboBox*>("Rodzaj")->setCurrentIndex(4); },
        true);
    QVERIFY(!choice.has_value());
    // A single entry: after the failure the dialog does not ask again.
    QCOMPARE(asked_, std::vector<ConversationKind>{ConversationKind::kSubtitles});
  }
};

}  // namespace gadak

int main(int argc, char* argv[]) {
  using gadak::testing::SuiteStart;
  // Takes the place of QTEST_MAIN, so that the suite's own needs are passed along with the command
  // line.
  return gadak::testing::RunSuite<gadak::TeachPreviewTest>(
      "teach_preview_test",
      {.server = SuiteStart::Server::kAlso, .polish_texts = true, .own_settings = true}, argc,
      argv);
}

#include "teach_preview_test.moc"
