/*
 * Reads and writes the values kept between runs, each under a fixed key, through a QSettings
 * object made anew for each call.
 */
#include "ui/settings.h"

#include <QCoreApplication>
#include <QSettings>

namespace gadak {

namespace {

// Changing a key's text orphans the value stored under it, and the getter falls back to its
// default.
constexpr char kLearns[] = "UczSieZRozmowy";
constexpr char kGeometry[] = "OknoGlowne";
constexpr char kTextSize[] = "RozmiarTekstu";
constexpr char kLastFolder[] = "OstatniFolder";

// The application's name is part of the location, so set it before the first call.
QSettings Settings() {
  return QSettings(QSettings::UserScope, "GADAK", QCoreApplication::applicationName());
}

}  // namespace

bool LearnsFromConversation() { return Settings().value(kLearns, true).toBool(); }

void SetLearnsFromConversation(bool on) { Settings().setValue(kLearns, on); }

QByteArray MainWindowGeometry() { return Settings().value(kGeometry).toByteArray(); }

void SetMainWindowGeometry(const QByteArray& geometry) { Settings().setValue(kGeometry, geometry); }

QString LastFileFolder() { return Settings().value(kLastFolder).toString(); }

void SetLastFileFolder(const QString& folder) { Settings().setValue(kLastFolder, folder); }

int LogTextSize() { return Settings().value(kTextSize, 0).toInt(); }

void SetLogTextSize(int points) { Settings().setValue(kTextSize, points); }

}  // namespace gadak
