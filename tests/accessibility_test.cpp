// What a screen reader finds in the program's windows: a name for every
// control, and the conversation's text in the log, which draws only the lines
// on screen. Walked through Qt's accessibility interfaces, as the platform's
// bridge (AT-SPI, UI Automation) walks them.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "tests/typing.h"
#include "tests/x11_suite.h"
#include "ui/backup_dialog.h"
#include "ui/chat_memo.h"
#include "ui/fmain.h"
#include "ui/fprogres.h"
#include "ui/fwiedza.h"
#include "ui/message_box.h"

namespace gadak {
namespace {

using namespace std::string_literals;

// Words of Qt's own English texts that would be read out where a Polish name
// is missing or was never translated.
const QSet<QString> kEnglishWords = {
    "all",   "apply", "back",   "cancel", "clear", "close", "copy", "delete", "down",
    "help",  "left",  "line",   "menu",   "no",    "ok",    "open", "page",   "position",
    "right", "save",  "scroll", "select", "text",  "up",    "yes"};

// A control a user acts on: what the reader says there must be a name.
bool IsControl(const QAccessibleInterface* node) {
  switch (node->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ScrollBar:
    case QAccessible::ProgressBar:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::PageTab:
      return true;
    default:
      return node->state().focusable;
  }
}

QString Describe(const QAccessibleInterface* node) {
  const QObject* object = node->object();
  return QString("role %1, %2 \"%3\", name \"%4\"")
      .arg(node->role())
      .arg(object != nullptr ? object->metaObject()->className() : "-")
      .arg(object != nullptr ? object->objectName() : QString())
      .arg(node->text(QAccessible::Name));
}

struct Walked {
  QList<QAccessibleInterface*> controls;
  QSet<const QObject*> objects;  // every widget and action reached
};

// Every node below `node`, but not the rows of lists, tables and trees: those
// are the knowledge shown, not controls.
void Walk(QAccessibleInterface* node, Walked& walked) {
  if (node->object() != nullptr) walked.objects.insert(node->object());
  if (IsControl(node)) walked.controls << node;
  const QAccessible::Role role = node->role();
  if (role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree) return;
  for (int n = 0; n < node->childCount(); ++n) {
    if (QAccessibleInterface* child = node->child(n)) Walk(child, walked);
  }
}

// Fails the test for each control without a Polish name, and for each
// control a keyboard user can reach that the reader cannot.
void CheckNames(QWidget* window, const QString& what) {
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
  QVERIFY2(root != nullptr, qPrintable(what));
  QVERIFY2(!root->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(what));
  Walked walked;
  Walk(root, walked);
  QVERIFY2(!walked.controls.isEmpty(), qPrintable(what));
  for (QAccessibleInterface* control : walked.controls) {
    const QString name = control->text(QAccessible::Name).trimmed();
    QVERIFY2(!name.isEmpty(), qPrintable(what + ": no name: " + Describe(control)));
    for (const QString& word :
         name.toLower().split(QRegularExpression("\\W+"), Qt::SkipEmptyParts)) {
      QVERIFY2(!kEnglishWords.contains(word),
               qPrintable(what + ": English \"" + word + "\": " + Describe(control)));
    }
  }
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(window)) continue;
    QVERIFY2(walked.objects.contains(widget),
             qPrintable(what + ": not in the tree: " + widget->metaObject()->className() + " " +
                        widget->objectName()));
  }
  for (QAction* action : window->findChildren<QAction*>()) {
    if (action->isSeparator() || action->text().isEmpty()) continue;
    QVERIFY2(walked.objects.contains(action),
             qPrintable(what + ": action not in the tree: " + action->text()));
  }
}

// The log's node in the main window's tree: the one multi-line text.
QAccessibleInterface* FindLog(QAccessibleInterface* node) {
  if (node->role() == QAccessible::EditableText && node->state().multiLine) return node;
  for (int n = 0; n < node->childCount(); ++n) {
    if (QAccessibleInterface* child = node->child(n)) {
      if (QAccessibleInterface* found = FindLog(child)) return found;
    }
  }
  return nullptr;
}

// What a reader gets stepping through the text line by line, as Orca's "next
// line" does.
QStringList ReadLines(QAccessibleTextInterface* text) {
  QStringList lines;
  int start = 0, end = 0;
  QString line = text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
  while (start >= 0) {
    lines << (line.endsWith('\n') ? line.chopped(1) : line);
    line = text->textAfterOffset(start, QAccessible::LineBoundary, &start, &end);
  }
  return lines;
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Tmain> window_;

  ChatMemo* Memo1() { return window_->findChild<ChatMemo*>("Memo1"); }
  QLineEdit* Edit1() { return window_->findChild<QLineEdit*>("Edit1"); }

  void SendLine(const QString& text) {
    testing::Type(Edit1(), text);
    QTest::keyClick(Edit1(), Qt::Key_Return);
  }

  // Runs `walk` on the box or dialog the next call opens, then closes it.
  static void WhileBoxOpen(std::function<void(QWidget*)> walk) {
    SetMessageBoxAnswer([walk](QMessageBox& box) {
      walk(&box);
      return QMessageBox::No;
    });
    SetBackupDialogAnswer([walk](QDialog& dialog) {
      walk(&dialog);
      dialog.reject();
    });
  }

 private slots:
  void init() {
    QSettings(QSettings::UserScope, "GADAK", QCoreApplication::applicationName()).clear();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The first start's box says that there are no files yet.
    SetMessageBoxAnswer([](QMessageBox&) { return QMessageBox::Ok; });
    engine_ = std::make_unique<Engine>();
    window_ = std::make_unique<Tmain>(*engine_, dir_->path().toStdU16String());
    engine_->random.SetScript([](std::uint64_t n) { return n == 16 ? 1 : 0; });
    window_->show();
    QTRY_VERIFY(!engine_->slowa.empty());
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }

  void cleanup() {
    // The exit question, answered "Tak"; the save goes to the test's folder.
    SetMessageBoxAnswer([](QMessageBox&) { return QMessageBox::Yes; });
    window_.reset();
    engine_.reset();
    SetMessageBoxAnswer(nullptr);
    SetBackupDialogAnswer(nullptr);
  }

  void everyWindowNamesEveryControlInPolish() {
    SendLine(QString::fromUtf8("dzień dobry"));
    CheckNames(window_.get(), "the main window");

    window_->findChild<QAction*>("Przegladajwiedze1")->trigger();
    auto* browser = window_->findChild<Twiedza*>();
    QVERIFY(browser != nullptr && QTest::qWaitForWindowExposed(browser));
    // With a search typed, the line's clear button shows too.
    testing::Type(browser->findChild<QLineEdit*>("Szukaj"), QString::fromUtf8("dzień"));
    CheckNames(browser, "the browser");
    browser->close();

    auto* progress = window_->findChild<Tprogres*>();
    progress->SetCaption("Zapisywanie");
    progress->SetLabel("Zapisywanie s\263\363w ... ");
    progress->Show();
    CheckNames(progress, "the progress window");
    progress->Close();

    bool walked = false;
    WhileBoxOpen([&](QWidget* dialog) {
      CheckNames(dialog, "the backup dialog");
      walked = true;
    });
    const std::vector<Backup> backups = {{"2027-01-02", {2027, 1, 2}, 1, 1500},
                                         {"2027-01-01", {2027, 1, 1}, 1, 2000000}};
    QCOMPARE(AskBackup(window_.get(), backups), -1);
    QVERIFY(walked);

    // Every question goes through one kind of box; this one has buttons of
    // the program's own texts as well as standard ones.
    walked = false;
    WhileBoxOpen([&](QWidget* box) {
      CheckNames(box, "a question");
      walked = true;
    });
    AskMessageBox(window_.get(), QMessageBox::Question, QString::fromUtf8("Zapomnieć odpowiedź?"),
                  QString::fromUtf8("Na pewno?"),
                  {{QMessageBox::YesToAll, QString::fromUtf8("&Usuń odpowiedź")},
                   {QMessageBox::No, QString::fromUtf8("&Nie")}},
                  QMessageBox::No);
    QVERIFY(walked);
    walked = false;
    AskMessageBox(window_.get(), QMessageBox::Warning, "Wczytaj", "Wczytać?",
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    QVERIFY(walked);
  }

  // The conversation as a reader gets it, Polish letters and all, after a few
  // turns; and again after "Wyczysc okno".
  void logReadsTheConversation() {
    // Typed, and as the log has it: the program lowers ASCII letters alone.
    const QList<QPair<QString, QString>> said = {
        {QString::fromUtf8("Zażółć gęślą jaźń"), QString::fromUtf8("zażółć gęślą jaźń")},
        {QString::fromUtf8("ŻÓŁW i ĆMA"), QString::fromUtf8("ŻÓŁw i Ćma")},
        {QString::fromUtf8("dzień dobry"), QString::fromUtf8("dzień dobry")}};
    for (const auto& [typed, logged] : said) SendLine(typed);
    QAccessibleInterface* log = FindLog(QAccessible::queryAccessibleInterface(window_.get()));
    QVERIFY(log != nullptr);
    QCOMPARE(log->object(), static_cast<QObject*>(Memo1()));
    QVERIFY(log->state().readOnly);
    QAccessibleTextInterface* text = log->textInterface();
    QVERIFY(text != nullptr);

    const QStringList lines = ReadLines(text);
    // Each turn: the line typed, as sent, then the program's reply.
    QCOMPARE(lines.size(), 2 * said.size());
    for (qsizetype n = 0; n < said.size(); ++n) {
      QCOMPARE(lines[2 * n], " <TY> " + said[n].second);
      QVERIFY2(!lines[2 * n + 1].trimmed().isEmpty(), qPrintable(lines.join('|')));
    }
    const QString whole = lines.join('\n');
    QCOMPARE(text->characterCount(), whole.size());
    QCOMPARE(text->text(0, text->characterCount()), whole);
    QCOMPARE(text->text(0, -1), whole);
    QCOMPARE(log->text(QAccessible::Name), QString::fromUtf8("Przebieg rozmowy"));

    window_->findChild<QAction*>("Wyczy1")->trigger();
    QCOMPARE(text->characterCount(), 0);
    QVERIFY(ReadLines(text).isEmpty());
    SendLine("jeszcze raz");
    QCOMPARE(ReadLines(text).value(0), QString(" <TY> jeszcze raz"));
  }

  // The same from outside, over AT-SPI, as Orca reads it: through Qt's
  // bridge, which is active only with an accessibility bus.
  void readerOutsideFindsTheNamesAndTheConversation() {
#ifndef GADAK_ATSPI_READER
    QSKIP("AT-SPI is Linux's");
#else
    if (!qEnvironmentVariableIsSet("GADAK_NEEDS_ACCESSIBILITY")) {
      QSKIP("no accessibility bus: scripts/with-accessibility-bus.sh makes one");
    }
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    SendLine(QString::fromUtf8("Zażółć gęślą jaźń"));
    SendLine(QString::fromUtf8("dzień dobry"));
    // The reader's questions are answered by this process's event loop.
    QProcess reader;
    reader.start(GADAK_ATSPI_READER);
    QVERIFY(reader.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(reader.state() == QProcess::NotRunning, 30000);
    QCOMPARE(reader.exitCode(), 0);
    const QString tree = QString::fromUtf8(reader.readAllStandardOutput());
    for (const char* name : {"Przebieg rozmowy", "Twoja wypowiedź", "Wyślij", "Zapisz wiedzę"}) {
      QVERIFY2(tree.contains("] " + QString::fromUtf8(name) + "\n"), qPrintable(tree));
    }
    // The log's node, and on the line under it its whole text.
    const QString logged = Memo1()->Text().replace('\n', "\\n");
    QVERIFY2(logged.startsWith(QString::fromUtf8(" <TY> zażółć gęślą jaźń\\n")),
             qPrintable(logged));
    const QRegularExpression log(
        "\\[text\\] Przebieg rozmowy\n *text: " + QRegularExpression::escape(logged) + "\n");
    QVERIFY2(log.match(tree).hasMatch(), qPrintable(tree));
#endif
  }
};

}  // namespace gadak

int main(int argc, char* argv[]) {
  using gadak::testing::SuiteStart;
  return gadak::testing::RunSuite<gadak::AccessibilityTest>(
      "accessibility_test",
      {.server = SuiteStart::Server::kAlso, .polish_texts = true, .own_settings = true}, argc,
      argv);
}

#include "accessibility_test.moc"
