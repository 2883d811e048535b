#include "ui/settings.h"

#include <QCoreApplication>
#include <QSettings>

namespace gadak {

namespace {

constexpr char kLearns[] = "UczSieZRozmowy";

QSettings Settings() {
  return QSettings(QSettings::UserScope, "GADAK", QCoreApplication::applicationName());
}

}  // namespace

bool LearnsFromConversation() { return Settings().value(kLearns, true).toBool(); }

void SetLearnsFromConversation(bool on) { Settings().setValue(kLearns, on); }

}  // namespace gadak
