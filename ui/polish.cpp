/*
 * Loads Qt's base catalogue for Polish from the library's translations directory and installs it
 * application-wide.
 */
#include "ui/polish.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace gadak {

bool InstallPolishTranslation(QCoreApplication& app) {
  // Parented to `app`, because installTranslator() does not take ownership.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(QLocale::Polish), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace gadak
