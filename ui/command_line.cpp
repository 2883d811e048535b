#include "ui/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include "ui/version.h"

namespace gadak {

void AnswerCommandLine(int argc, char* argv[]) {
  // A plain core application, gone before the window's one is made: the
  // window's would need a display just to print a line.
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("GADAK");
  QCoreApplication::setApplicationVersion(kVersion);

  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromUtf8(kSummary));
  // Not addHelpOption(): its --help-all promises Qt's options, which this core
  // application does not know.
  const QCommandLineOption help({"h", "help"}, "Displays this help.");
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  // Qt's own options are not declared here, so unknown options are no error.
  parser.parse(QCoreApplication::arguments());
  if (parser.isSet(help)) parser.showHelp(0);
  if (parser.isSet(version)) parser.showVersion();
}

}  // namespace gadak
