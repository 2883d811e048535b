#include "ui/knowledge_ready.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <new>
#include <string_view>

#include "engine/code_page.h"
#include "knowledge/knowledge_messages.h"
#include "ui/fprogres.h"
#include "ui/message_box.h"

namespace gadak {
namespace {
constexpr std::string_view kIndexing = "Przygotowywanie wiedzy do rozmowy ... "_cp1250;
}  // namespace

void WaitWhileIndexing(const Engine& engine, Tprogres& progress) {
  if (engine.IndexesReady()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QEventLoop wait;
  QTimer poll;
  poll.setInterval(Tprogres::kRepaintInterval);
  QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
    if (engine.IndexesReady()) {
      wait.quit();
    } else if (!progress.isVisible()) {
      // Only a wait long enough to see is shown: a small base's build is
      // over before the window would be drawn.
      progress.SetCaption(messages::kLoading);
      progress.SetLabel(kIndexing);
      progress.SetPosition(0);
      progress.SetMaximum(0);
      progress.Show();
    }
  });
  poll.start();
  // Keys and clicks stay queued: a line typed meanwhile goes in after this one.
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  QApplication::restoreOverrideCursor();
  progress.Close();
}

bool KnowledgeReady(QWidget* owner, Engine& engine, Tprogres& progress, const QString& caption) {
  WaitWhileIndexing(engine, progress);
  try {
    // Builds them here, when the build meanwhile ran out of memory.
    engine.WaitForIndexes();
  } catch (const std::bad_alloc&) {
    ShowNoMemory(owner, caption,
                 QString::fromUtf8("Nie udało się przygotować wiedzy do rozmowy. Nic nie "
                                   "zostało zmienione ani utracone; GADAK spróbuje ponownie "
                                   "przy następnej czynności."));
    return false;
  }
  return true;
}

}  // namespace gadak
