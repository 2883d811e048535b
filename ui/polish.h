// Qt's own texts (message box buttons, the log's context menu) in Polish.
#pragma once

#include <QCoreApplication>

namespace gadak {

// Installs Qt's Polish translation into `app`; false when it cannot be found.
bool InstallPolishTranslation(QCoreApplication& app);

}  // namespace gadak
