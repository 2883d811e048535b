// The command line: --help and --version are answered on the terminal, before
// any window or display is needed.
#pragma once

namespace gadak {

// Prints the help or the version and ends the process when asked for either;
// otherwise returns, and the program starts its window. Anything else on the
// line is left to Qt, which takes its own options (-platform, -style, ...).
void AnswerCommandLine(int argc, char* argv[]);

}  // namespace gadak
