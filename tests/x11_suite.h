// The start of a window suite that needs a real X server: it skips unless
// Qt runs on xcb (scripts/test-x11.sh runs it under Xvfb), has Qt's Polish
// texts, as a Polish user's program does, and keeps settings of its own,
// never the user's.
#pragma once

#include <QApplication>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "ui/polish.h"

namespace gadak::testing {

// ctest's SKIP_RETURN_CODE for the suites on the X server.
inline constexpr int kSkippedOffTheServer = 77;

// Runs the Qt Test suite `Test`, named `name` ("fmain_x11_test"), and returns
// what QTest::qExec does, or kSkippedOffTheServer, or 1 when the Polish texts
// are missing.
template <typename Test>
int RunOnTheServer(const char* name, int argc, char* argv[]) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb") {
    std::printf(
        "%s: skipped: it needs an X server and QT_QPA_PLATFORM=xcb; "
        "scripts/test-x11.sh runs it under Xvfb\n",
        name);
    return kSkippedOffTheServer;
  }
  QApplication app(argc, argv);
  if (!InstallPolishTranslation(app)) {
    qCritical("Qt's Polish translation is not installed");
    return 1;
  }
  QApplication::setApplicationName("GADAK-" + QString(name).replace('_', '-'));
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  Test test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace gadak::testing
