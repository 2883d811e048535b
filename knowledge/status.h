// What a file operation answers: success, or a failure with the reason the
// system gave, in Polish (Windows-1250), for a second line under a message.
// The reason comes back with the call that met the failure, so no later call
// can have replaced it by the time a message is shown.
#pragma once

#include <cstddef>
#include <string_view>

namespace gadak {

class Status {
 public:
  // Success.
  Status() = default;
  // A failure. `reason` is one of the texts of failure_reasons.h, which live
  // for the whole run; empty when there is nothing to add.
  static Status Failure(std::string_view reason = {}) {
    return Status(reason.empty() ? "" : reason.data(), reason.size());
  }

  bool ok() const { return reason_ == nullptr; }
  // Empty on success, and on a failure the system gave no reason for.
  std::string_view reason() const {
    return ok() ? std::string_view() : std::string_view(reason_, size_);
  }

 private:
  Status(const char* reason, std::size_t size) : reason_(reason), size_(size) {}

  // Two words, so that a status comes back in registers: null on success.
  const char* reason_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace gadak
