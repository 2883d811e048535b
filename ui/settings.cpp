#include "ui/settings.h"

#include <QCoreApplication>
#include <QSettings>

namespace gadak {

namespace {

constexpr char kLearns[] = "UczSieZRozmowy";
constexpr char kGeometry[] = "OknoGlowne";

QSettings Settings() {
  return QSettings(QSettings::UserScope, "GADAK", QCoreApplication::applicationName());
}

}  // namespace

bool LearnsFromConversation() { return Settings().value(kLearns, true).toBool(); }

void SetLearnsFromConversation(bool on) { Settings().setValue(kLearns, on); }

QByteArray MainWindowGeometry() { return Settings().value(kGeometry).toByteArray(); }

void SetMainWindowGeometry(const QByteArray& geometry) { Settings().setValue(kGeometry, geometry); }

}  // namespace gadak
