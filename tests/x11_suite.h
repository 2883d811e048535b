// The start of a window suite that runs on a real X server, alone or as well
// as offscreen: it skips where Qt does not run on xcb though the run needs it
// (scripts/test-x11.sh runs these under Xvfb), and, as the suite asks, has
// Qt's Polish texts, as a Polish user's program does, and keeps settings of
// its own, never the user's.
#pragma once

#include <QApplication>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <optional>

#include "ui/polish.h"

namespace gadak::testing {

// ctest's SKIP_RETURN_CODE for the suites on the X server.
inline constexpr int kSkippedOffTheServer = 77;

// True, after saying so, when Qt does not run on xcb: the suite `name`
// ("fmain_x11_test") needs an X server.
inline bool OffTheServer(const char* name) {
  if (qgetenv("QT_QPA_PLATFORM") == "xcb") return false;
  std::printf(
      "%s: skipped: it needs an X server and QT_QPA_PLATFORM=xcb; "
      "scripts/test-x11.sh runs it under Xvfb\n",
      name);
  return true;
}

// For as long as it lives, the suite `name` keeps its settings in a folder
// of its own, under the application name "GADAK-<name with dashes>".
class OwnSettings {
 public:
  explicit OwnSettings(const char* name) {
    QCoreApplication::setApplicationName("GADAK-" + QString(name).replace('_', '-'));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
  }

 private:
  QTemporaryDir folder_;
};

struct SuiteStart {
  enum class Server {
    kOnly,  // runs on the X server alone
    // runs offscreen, and once more on the X server as the ctest registered
    // with GADAK_NEEDS_XCB, which skips elsewhere
    kAlso,
  };
  Server server = Server::kOnly;
  bool polish_texts = true;
  bool own_settings = true;
};

// Runs the Qt Test suite `Test`, named `name`, in an application `App`, as
// `start` says, and returns what QTest::qExec does, or kSkippedOffTheServer,
// or 1 when the Polish texts are missing.
template <typename Test, typename App = QApplication>
int RunSuite(const char* name, const SuiteStart& start, int argc, char* argv[]) {
  if (start.server == SuiteStart::Server::kOnly && OffTheServer(name)) {
    return kSkippedOffTheServer;
  }
  if (start.server == SuiteStart::Server::kAlso && qEnvironmentVariableIsSet("GADAK_NEEDS_XCB") &&
      qgetenv("QT_QPA_PLATFORM") != "xcb") {
    std::printf("%s: skipped: this run needs QT_QPA_PLATFORM=xcb\n", name);
    return kSkippedOffTheServer;
  }
  App app(argc, argv);
  if (start.polish_texts && !InstallPolishTranslation(app)) {
    qCritical("Qt's Polish translation is not installed");
    return 1;
  }
  std::optional<OwnSettings> settings;
  if (start.own_settings) settings.emplace(name);
  Test test;
  return QTest::qExec(&test, argc, argv);
}

// A suite for the X server alone, with the Polish texts and settings of its own.
template <typename Test>
int RunOnTheServer(const char* name, int argc, char* argv[]) {
  return RunSuite<Test>(name, {}, argc, argv);
}

}  // namespace gadak::testing
