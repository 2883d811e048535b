// "Naucz z pliku...": the file chosen is refused when it is not text, its
// kind recognised from its content, shown in the preview, and taught as the
// user chose there.
#pragma once

#include <filesystem>

#include "engine/tables.h"
#include "knowledge/reporting.h"

class QWidget;

namespace gadak {

struct TeachOutcome {
  bool taught = false;   // the lesson ran: the engine's last lesson is this one, if any
  bool changed = false;  // the tables changed
};

// Teaches `file` after the preview, owned by `owner`. A dialogue file is
// learnt in chunks without being held (LearnFromFile); another kind is read
// whole, and when memory runs out for it nothing is learnt and `errors` says
// so. Every failure is shown in `errors`. A file refused, a preview
// cancelled or a file that could not be read teach nothing and leave the
// engine's last lesson as it was.
TeachOutcome TeachFromFile(QWidget* owner, Engine& engine, const std::filesystem::path& file,
                           Progress& progress, ErrorBox& errors, ChatLog& log);

}  // namespace gadak
