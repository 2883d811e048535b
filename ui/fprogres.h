// The progress window: a small tool window with a label and a bar, driven
// through the Progress interface by every long piece of work (saving,
// loading, teaching, writing out dialogues, the listings), and a "Przerwij"
// button for work that offers to stop. Created once, hidden on close and
// reused.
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
class QPushButton;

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
  //
  // While stopping is offered, the clock is read at every advance (a line
  // taught costs far more than the reading) and, as the bar is repainted,
  // the window takes the user's clicks on "Przerwij" and Escape pressed in
  // any of the program's windows. Every other key or click, closing a window
  // and every timer wait until the work is done, so that nothing else runs
  // in the middle of it.
  void Advance() override;
  // Withdraws the offer to stop.
  void Close() override;
  // Shows "Przerwij" below the bar until Close.
  void OfferStop() override;
  bool StopRequested() override { return stop_requested_; }

  static constexpr int kRepaintInterval = 30;  // milliseconds
  static constexpr int kAdvancesPerClockRead = 256;
  static constexpr int kShowWait = 500;  // milliseconds

 private:
  void CreateControls();
  void ShowPosition();
  // Lets through the events that ask to stop; see Advance.
  void LetStopIn();
  void Przerwij1Click();

  class StopFilter;

  QLabel* Label1;
  QProgressBar* ProgressBar1;
  QPushButton* Przerwij1;  // "Przerwij", shown while stopping is offered
  bool stop_offered_ = false;
  bool stop_requested_ = false;
  bool clicked_ = false;  // the user clicked this window while the work ran

  std::int64_t position_ = 0;
  Clock clock_;
  std::chrono::steady_clock::time_point painted_at_;
  // Brings the bar up to date once the event loop runs, so that the last
  // advances are shown even when no repaint fell due after them.
  QTimer pending_;
};

}  // namespace gadak
