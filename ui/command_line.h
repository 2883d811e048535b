// The command line, in Polish: --help and --version are answered on the
// terminal before any window or display is needed, and whatever else is left
// once Qt has taken its own options (-platform, -style, ...) is refused.
#pragma once

#include <QStringList>

namespace gadak {

// Exit status for a command line the program does not take.
constexpr int kBadCommandLine = 2;

// Prints the help or the version and ends the process when asked for either;
// otherwise returns, and the program starts its window.
void AnswerCommandLine(int argc, char* argv[]);

// The text that refuses `arguments` (the program's name first, Qt's options
// already taken out), or empty when they ask for nothing the program does
// not know.
QString RefusalOf(const QStringList& arguments);

// Prints RefusalOf(arguments), when it is not empty, and ends the process
// with kBadCommandLine.
void RefuseUnknownArguments(const QStringList& arguments);

}  // namespace gadak
