// The dialog that lists the backups of the knowledge, each with its date and
// size, for the user to choose one to restore. It goes through here so that
// tests can answer it while it is really open.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "knowledge/backups.h"

namespace gadak {

// A backup's date: "2027-01-02", or "2027-01-02 (2)" for a later one of that day.
QString BackupDate(const Backup& backup);
// The line a backup is listed as: its date and its size ("1,5 MB").
QString BackupLine(const Backup& backup);

// Lists `backups` (newest first, the first chosen) and returns the index of
// the one chosen with "Przywróć" or a double click; -1 when cancelled. The
// owner's window has the keyboard again afterwards.
int AskBackup(QWidget* owner, const std::vector<Backup>& backups);

// Tests: each dialog, once open, is handed to `answer`, which may choose a
// line and close it. An empty function brings back waiting for a person.
using BackupDialogAnswer = std::function<void(QDialog& dialog)>;
void SetBackupDialogAnswer(BackupDialogAnswer answer);

}  // namespace gadak
