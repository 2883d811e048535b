// Start-up: the command line answered first, the font engine chosen, the
// application with its icon and Qt's texts in Polish, the knowledge folder
// chosen once, the hand-over to a copy already running on it, the main window
// and the message loop; the tables go when the loop ends.
#include <QApplication>
#include <QIcon>
#include <QStandardPaths>
#include <filesystem>

#include "engine/tables.h"
#include "knowledge/executable_folder.h"
#include "knowledge/knowledge_folder.h"
#include "ui/command_line.h"
#include "ui/fmain.h"
#include "ui/font_engine.h"
#include "ui/one_copy.h"
#include "ui/polish.h"
#include "ui/version.h"

int main(int argc, char* argv[]) {
  gadak::AnswerCommandLine(argc, argv);
  gadak::ChooseFontEngine();
  QApplication app(argc, argv);
  QApplication::setApplicationName("GADAK");
  // The window's icon and the menu entry it belongs to, also for a copy that
  // was never installed.
  QGuiApplication::setDesktopFileName(gadak::kDesktopId);
  QIcon icon;
  icon.addFile(":/gadak-64.png");
  icon.addFile(":/gadak-256.png");
  QApplication::setWindowIcon(icon);
  gadak::InstallPolishTranslation(app);
  // Qt has taken its own options out by now; anything left is not the program's.
  gadak::RefuseUnknownArguments(QApplication::arguments());

  gadak::Engine engine;
  // Chosen here, once: beside the executable, or the user's data folder
  // (~/.local/share/GADAK) for an installed copy. The executable's folder is
  // taken from the system, not from Qt, whose text would lose a Linux name
  // that is not UTF-8.
  const std::filesystem::path directory = gadak::KnowledgeFolder(
      gadak::ExecutableFolder(),
      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdU16String());
  // One copy per folder: a second start brings the first one's window forward.
  gadak::OneCopy one_copy(directory);
  if (one_copy.HandOver()) return 0;
  gadak::Tmain main_window(engine, directory);
  one_copy.Serve(main_window);
  main_window.show();
  return app.exec();
}
