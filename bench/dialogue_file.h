// A generated dialogue file of a million lines for the teaching benchmarks.
#pragma once

#include <filesystem>

namespace gadak::bench {

// Zipf-distributed words ("w" and a number, some with Polish letters) over a
// 50,000-word vocabulary; dialogues of 2 to 8 lines of 1 to 12 words; one
// line in five repeats one of 5,000 common lines, as real dialogues do.
// Written once a process, into the temporary folder.
std::filesystem::path MillionLineFile();

}  // namespace gadak::bench
