// Waiting for the indexes that a load builds on a second thread, with the
// windows alive: every action that needs them waits here, the chat window's
// and the knowledge browser's alike.
#pragma once

#include <QString>

#include "engine/tables.h"

class QWidget;

namespace gadak {

class Tprogres;

// Until indexes being built meanwhile are ready: a wait cursor, `progress`
// up once the wait is long enough to see, every window drawn, and the user's
// keys and clicks held, to go in after the action that waits. Nothing when
// no build runs.
void WaitWhileIndexing(const Engine& engine, Tprogres& progress);

// WaitWhileIndexing, then the indexes built again when a build ran out of
// memory. False, with nothing changed, once a box over `owner` under
// `caption` has said that they could not be had; the next call tries again.
bool KnowledgeReady(QWidget* owner, Engine& engine, Tprogres& progress, const QString& caption);

}  // namespace gadak
