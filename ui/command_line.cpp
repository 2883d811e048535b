#include "ui/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "ui/polish.h"
#include "ui/version.h"

namespace gadak {
namespace {

struct Options {
  // Not addHelpOption(): its --help-all promises Qt's options, and its text
  // is not in Qt's Polish translation.
  explicit Options(QCommandLineParser& parser)
      : help({"h", "help"}, QString::fromUtf8("Wyświetla tę pomoc.")),
        version({"v", "version"}, QCoreApplication::translate("QCommandLineParser",
                                                              "Displays version information.")) {
    parser.setApplicationDescription(QString::fromUtf8(kSummary));
    parser.addOption(help);
    parser.addOption(version);
  }
  const QCommandLineOption help;
  const QCommandLineOption version;
};

}  // namespace

void AnswerCommandLine(int argc, char* argv[]) {
  // A plain core application, gone before the window's one is made: the
  // window's would need a display just to print a line. Qt's Polish texts
  // give the help its headings and the version option its line.
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("GADAK");
  QCoreApplication::setApplicationVersion(kVersion);
  InstallPolishTranslation(app);

  QCommandLineParser parser;
  const Options options(parser);
  // Qt's own options are still on the line: what is unknown is judged later.
  parser.parse(QCoreApplication::arguments());
  if (parser.isSet(options.help)) parser.showHelp(0);
  if (parser.isSet(options.version)) parser.showVersion();
}

QString RefusalOf(const QStringList& arguments) {
  QCommandLineParser parser;
  const Options options(parser);
  QString why;
  if (!parser.parse(arguments)) {
    why = parser.errorText();
  } else if (!parser.positionalArguments().isEmpty()) {
    why = QString::fromUtf8("Zbędny argument: „%1”.").arg(parser.positionalArguments().first());
  } else {
    return {};
  }
  return QString::fromUtf8("gadak: %1\nOpcje programu podaje: gadak --help\n").arg(why);
}

void RefuseUnknownArguments(const QStringList& arguments) {
  const QString refusal = RefusalOf(arguments);
  if (refusal.isEmpty()) return;
  std::fputs(refusal.toLocal8Bit().constData(), stderr);
  std::exit(kBadCommandLine);
}

}  // namespace gadak
