// The progress window: a small tool window with a label and a bar, driven
// through the Progress interface by every long piece of work (saving,
// loading, teaching, writing out dialogues, the listings). Created once,
// hidden on close and reused.
#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "knowledge/reporting.h"

class QLabel;
class QProgressBar;

namespace gadak {

class Tprogres : public QWidget, public Progress {
 public:
  // Where the repaint throttle reads the time; a test passes a clock it sets.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit Tprogres(QWidget* parent = nullptr, Clock clock = std::chrono::steady_clock::now);

  // Texts are Windows-1250 bytes.
  void SetCaption(std::string_view caption) override;
  void SetLabel(std::string_view text) override;
  void SetPosition(std::int64_t position) override;
  void SetMaximum(std::int64_t maximum) override;
  // Waits, at most kShowWait, until the window is on screen, so that it is
  // drawn while the work goes on.
  void Show() override;
  // Cheap enough to call per record: the clock is read every
  // kAdvancesPerClockRead advances, and the bar repainted if kRepaintInterval
  // has passed since it was last painted; otherwise the bar catches up once
  // control is back in the event loop.
  void Advance() override;
  void Close() override;

  static constexpr int kRepaintInterval = 30;  // milliseconds
  static constexpr int kAdvancesPerClockRead = 256;
  static constexpr int kShowWait = 500;  // milliseconds

 private:
  void CreateControls();
  void ShowPosition();

  QLabel* Label1;
  QProgressBar* ProgressBar1;

  std::int64_t position_ = 0;
  Clock clock_;
  std::chrono::steady_clock::time_point painted_at_;
  // Brings the bar up to date once the event loop runs, so that the last
  // advances are shown even when no repaint fell due after them.
  QTimer pending_;
};

}  // namespace gadak
