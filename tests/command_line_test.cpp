/*
 * Passes whole argument lists, program name first, to RefusalOf and compares the Polish message it
 * returns. An empty refusal means the arguments are taken. The expected texts are Polish, so main
 * installs the translation before any case runs and gives up with status 1 if it cannot.
 */
#include "ui/command_line.h"

#include <QCoreApplication>
#include <QTest>

#include "ui/polish.h"

namespace gadak {

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void refusesWhatTheProgramDoesNotTake_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("why");  // empty: taken
    QTest::newRow("nothing") << QStringList{"gadak"} << QString();
    QTest::newRow("help") << QStringList{"gadak", "--help"} << QString();
    QTest::newRow("version, short") << QStringList{"gadak", "-v"} << QString();
    QTest::newRow("a long option")
        << QStringList{"gadak", "--bogus"} << QString::fromUtf8("Nieznana opcja \"bogus\".");
    QTest::newRow("a short option")
        << QStringList{"gadak", "-x"} << QString::fromUtf8("Nieznana opcja \"x\".");
    // A known option before the unknown one must not hide it.
    QTest::newRow("after a known one")
        << QStringList{"gadak", "-v", "--bogus"} << QString::fromUtf8("Nieznana opcja \"bogus\".");
    QTest::newRow("a file") << QStringList{"gadak", "rozmowa.txt"}
                            << QString::fromUtf8("Zbędny argument: „rozmowa.txt”.");
  }

  void refusesWhatTheProgramDoesNotTake() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, why);
    const QString refusal = RefusalOf(arguments);
    if (why.isEmpty()) {
      QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    } else {
      // The table holds only the reason. Each refusal also starts with the program's name and ends
      // with a line pointing to --help, both added here.
      QCOMPARE(refusal,
               "gadak: " + why + QString::fromUtf8("\nOpcje programu podaje: gadak --help\n"));
    }
  }
};

}  // namespace gadak

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  // The translation is installed on the application object, so that has to exist first.
  if (!gadak::InstallPolishTranslation(app)) {
    qCritical("Qt's Polish translation is not installed");
    return 1;
  }
  gadak::CommandLineTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "command_line_test.moc"
