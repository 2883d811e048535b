/*
 * Turns backups into list lines and asks the user to pick one in a modal dialog. AskBackup builds
 * the window, runs a nested event loop in exec() and returns the chosen row as an index into the
 * caller's vector, so the rows must keep the vector's order. An answer function kept in a static
 * slot, when set, runs inside that loop in place of a person.
 */
#include "ui/backup_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/focus_back.h"

namespace gadak {
namespace {

BackupDialogAnswer& Answer() {
  static BackupDialogAnswer answer;
  return answer;
}

// Divides by 1024 until the number fits its unit: 1536 bytes become 1.5 and read "1,5 kB". Plain
// bytes stay whole, and sizes past the last unit go on counting in TB.
QString SizeText(std::uint64_t bytes) {
  constexpr const char* kUnits[] = {"B", "kB", "MB", "GB", "TB"};
  double size = static_cast<double>(bytes);
  std::size_t unit = 0;
  // The second test keeps `unit` a valid index of kUnits however large the size is.
  while (size >= 1024 && unit + 1 < std::size(kUnits)) {
    size /= 1024;
    ++unit;
  }
  // Polish writes a decimal comma.
  const QString number =
      unit == 0 ? QString::number(bytes) : QString::number(size, 'f', 1).replace('.', ',');
  return number + " " + kUnits[unit];
}

}  // namespace

QString BackupDate(const Backup& backup) {
  QString date =
      QString::asprintf("%04d-%02d-%02d", backup.day.year, backup.day.month, backup.day.day);
  if (backup.number > 1) date += QString(" (%1)").arg(backup.number);
  return date;
}

QString BackupLine(const Backup& backup) {
  return BackupDate(backup) + "    " + SizeText(backup.size);
}

int AskBackup(QWidget* owner, const std::vector<Backup>& backups) {
  QDialog dialog(owner);
  dialog.setObjectName("Przywrockopie");
  dialog.setWindowTitle(QString::fromUtf8("Przywróć kopię"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(QString::fromUtf8("Kopie wiedzy, od najnowszej. Każda to wiedza "
                                             "sprzed pierwszego zapisu tego dnia."),
                           &dialog);
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* list = new QListWidget(&dialog);
  list->setObjectName("Kopie");
  for (const Backup& backup : backups) list->addItem(BackupLine(backup));
  // With no backups there is no row to select, so currentRow() stays -1 and accepting gives the
  // same result as cancelling.
  list->setCurrentRow(0);
  list->setAccessibleName(QString::fromUtf8("Kopie wiedzy"));
  list->setAccessibleDescription(
      QString::fromUtf8("Data i wielkość każdej kopii, od najnowszej. Enter przywraca wybraną."));
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("Przywróć"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Anuluj"));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  list->setFocus();
  // The timer is queued before exec() but fires once exec() runs events, when the dialog is
  // already open.
  if (Answer()) {
    // Answered from inside the dialog's own event loop, as a person would.
    QTimer::singleShot(0, &dialog, [&dialog] { Answer()(dialog); });
  }
  const bool chosen = dialog.exec() == QDialog::Accepted;
  const int row = list->currentRow();
  GiveFocusBack(owner);
  return chosen ? row : -1;
}

void SetBackupDialogAnswer(BackupDialogAnswer answer) { Answer() = std::move(answer); }

}  // namespace gadak
