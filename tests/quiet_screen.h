// A progress window, error box and chat log that show nothing, for benchmarks
// and fuzzing. Keeps only the first error shown and the number of lines said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/tables.h"
#include "knowledge/reporting.h"
#include "tests/unremembered_files.h"

namespace gadak::testing {

struct QuietScreen : Progress, ErrorBox, ChatLog {
  std::string first_error;  // empty while no error was shown
  int errors = 0;
  std::size_t lines = 0;

  void SetCaption(std::string_view) override {}
  void SetLabel(std::string_view) override {}
  void SetPosition(std::int64_t) override {}
  void SetMaximum(std::int64_t) override {}
  void Show() override {}
  void Advance() override {}
  void Close() override {}
  void ShowError(std::string_view text, std::string_view) override {
    if (errors++ == 0) first_error = text;
  }
  void Append(std::string_view) override { ++lines; }
};

}  // namespace gadak::testing
