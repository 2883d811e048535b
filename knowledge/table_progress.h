// How saving and loading show their progress: one bar per table, restarted
// for each, advanced once per record by the record format (record_format.h);
// the window comes up with the first table and closes once the last is done.
#pragma once

#include <cstdint>
#include <string_view>

#include "knowledge/reporting.h"

namespace gadak {

// Restarts the bar for a table of `maximum` records, under `label`.
inline void StartTable(Progress& progress, std::string_view label, std::uint64_t maximum) {
  progress.SetLabel(label);
  progress.SetPosition(0);
  progress.SetMaximum(static_cast<std::int64_t>(maximum));
}

}  // namespace gadak
