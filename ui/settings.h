// What the program remembers between runs besides its knowledge, kept by Qt's
// settings under the application's name (on Windows, in the registry). A test
// gives the application a name of its own, so it never reads the user's.
#pragma once

#include <QByteArray>
#include <QString>

namespace gadak {

// Whether a turn learns from the conversation; true until switched off.
bool LearnsFromConversation();
void SetLearnsFromConversation(bool on);

// The main window's size, place and maximised state when it was last closed,
// as QWidget::saveGeometry gives them; empty until then.
QByteArray MainWindowGeometry();
void SetMainWindowGeometry(const QByteArray& geometry);

// The folder of the file last chosen in a file dialog; empty until then.
QString LastFileFolder();
void SetLastFileFolder(const QString& folder);

// The log's text size in points; 0, the application's own, until changed.
int LogTextSize();
void SetLogTextSize(int points);

}  // namespace gadak
