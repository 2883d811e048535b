// A progress window and an error box for the knowledge routines' tests that
// record what they were shown, in UTF-8 converted by the system, so that every
// Windows-1250 text is checked against its readable form.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "knowledge/reporting.h"
#include "tests/cp1250_to_utf8.h"

namespace gadak::testing {

// Records every call in order, runs of Advance as one "advance xN" line, and
// keeps the window's resulting state.
struct RecordingProgress : Progress {
  std::vector<std::string> calls;
  std::string caption;
  std::string label;
  std::int64_t position = 0;
  std::int64_t maximum = 0;
  bool visible = false;
  std::int64_t advances_in_run = 0;
  // Once stopping is offered, the user asks to stop after this many
  // advances (as counted from the offer); never when negative.
  std::int64_t stop_after = -1;
  bool stop_offered = false;
  std::int64_t advances_since_offer = 0;

  void Note(std::string call) {
    EndRun();
    calls.push_back(std::move(call));
  }
  void EndRun() {
    if (advances_in_run > 0) calls.push_back("advance x" + std::to_string(advances_in_run));
    advances_in_run = 0;
  }
  // The calls so far, the last run of advances included.
  std::vector<std::string> Calls() {
    EndRun();
    return calls;
  }

  void SetCaption(std::string_view text) override {
    caption = Cp1250ToUtf8(text);
    Note("caption " + caption);
  }
  void SetLabel(std::string_view text) override {
    label = Cp1250ToUtf8(text);
    Note("label " + label);
  }
  void SetPosition(std::int64_t p) override {
    position = p;
    Note("position " + std::to_string(p));
  }
  void SetMaximum(std::int64_t m) override {
    maximum = m;
    Note("maximum " + std::to_string(m));
  }
  void Show() override {
    visible = true;
    Note("show");
  }
  void Advance() override {
    ++position;
    ++advances_in_run;
    ++advances_since_offer;
  }
  void Close() override {
    visible = false;
    stop_offered = false;
    Note("close");
  }
  void OfferStop() override {
    stop_offered = true;
    advances_since_offer = 0;
    Note("offer stop");
  }
  bool StopRequested() override {
    return stop_offered && stop_after >= 0 && advances_since_offer >= stop_after;
  }
};

struct ShownError {
  std::string text;
  std::string caption;
  friend bool operator==(const ShownError&, const ShownError&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const ShownError& e) {
  return out << "{\"" << e.text << "\", \"" << e.caption << "\"}";
}

struct RecordingErrors : ErrorBox {
  std::vector<ShownError> shown;
  void ShowError(std::string_view text, std::string_view caption) override {
    shown.push_back({Cp1250ToUtf8(text), Cp1250ToUtf8(caption)});
  }
};

}  // namespace gadak::testing
