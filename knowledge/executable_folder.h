// The folder that holds the running program, exactly as the system names it.
// On Linux a folder's name is bytes that need not be UTF-8: a path that went
// through Qt's text would name another folder, or none.
#pragma once

#include <filesystem>

namespace gadak {

// The folder of this process's executable; empty when the system does not say.
std::filesystem::path ExecutableFolder();

}  // namespace gadak
