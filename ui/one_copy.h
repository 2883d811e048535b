// One running copy of the program per knowledge folder: a copy started while
// another runs on the same folder, for the same user, brings that copy's
// window forward and ends, as desktop programs do. Copies on different
// folders run side by side.
//
// A copy that does not answer in time (stopped, or busy with long work) is
// left alone, and the new copy runs beside it: its load then says that the
// folder is busy, as it does for a copy that keeps no such channel.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <filesystem>
#include <memory>

class QWidget;

namespace gadak {

class OneCopy {
 public:
  static constexpr std::chrono::milliseconds kAnswerWait{5000};

  // `answer_wait`: how long a running copy may take to answer.
  explicit OneCopy(const std::filesystem::path& folder,
                   std::chrono::milliseconds answer_wait = kAnswerWait);
  ~OneCopy();
  OneCopy(const OneCopy&) = delete;
  OneCopy& operator=(const OneCopy&) = delete;

  // True when a copy runs on the folder and has been asked to bring its
  // window forward: this one is to end. Otherwise this copy is, from now on,
  // the one later copies find, unless one that did not answer holds the
  // folder's name.
  bool HandOver();

  // From now on a later copy's HandOver brings `window` forward, or the
  // dialog it has open. `window` outlives this object.
  // REQUIRES: HandOver() returned false.
  void Serve(QWidget& window);

  // The name later copies look for: the same for the same folder (however
  // it was reached) and user, different for any other.
  static QString Name(const std::filesystem::path& folder);

 private:
  struct Channel;  // one per platform
  std::unique_ptr<Channel> channel_;
};

// Shows `window` unminimised, raised and active, or the dialog it has open;
// returns the one it made active.
QWidget& BringForward(QWidget& window);

}  // namespace gadak
