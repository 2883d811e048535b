// The teaching tests' fixture: an engine on the knowledge of a first start,
// and the progress, the error boxes and the log lines a teaching showed.
#pragma once

#include "engine/tables.h"
#include "tests/engine_support.h"
#include "tests/recording_screen.h"

namespace gadak::testing {

struct Taught {
  Engine engine = EmptyKnowledge();
  RecordingProgress progress;
  RecordingErrors errors;
  VectorLog log;
};

}  // namespace gadak::testing
