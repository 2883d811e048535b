/*
 * Reads a file in chunks of up to 64 KiB until the limit, the end of the file or a failure, and
 * shows at most one error.
 */
#include "knowledge/lesson_file.h"

#include <algorithm>
#include <memory>

#include "knowledge/file_messages.h"
#include "knowledge/knowledge_messages.h"

namespace gadak {

bool ReadLessonFile(const std::filesystem::path& file, std::size_t limit, std::string* bytes,
                    ErrorBox& errors, FileLayer& files) {
  bytes->clear();
  std::unique_ptr<ReadableFile> input;
  if (!files.OpenForReading(file, &input).ok()) {
    errors.ShowError(messages::kCannotOpenLesson, messages::kReadCaption);
    return false;
  }
  // The size is only a first guess: the file may grow or shrink meanwhile.
  std::uint64_t size = 0;
  if (input->Size(&size).ok()) bytes->reserve(std::min<std::uint64_t>(size, limit));
  constexpr std::size_t kChunk = 1 << 16;
  Status status;
  while (bytes->size() < limit) {
    const std::size_t had = bytes->size();
    // With a limit of 100000 the reads ask for 65536, then 34464 bytes, never passing it.
    const std::size_t want = std::min(kChunk, limit - had);
    bytes->resize(had + want);
    std::size_t got = 0;
    status = input->Read(bytes->data() + had, want, &got);
    // Drops the unfilled tail, which resize had zeroed.
    bytes->resize(had + got);
    // A short read goes round again; only zero bytes mean the end.
    if (!status.ok() || got == 0) break;
  }
  const Status closed = input->Close();
  if (!status.ok() || !closed.ok()) {
    // A failed read is reported ahead of a failed close.
    const Status& failed = status.ok() ? closed : status;
    errors.ShowError(messages::WithLine(messages::kReadFailed, failed.reason()),
                     messages::kReadCaption);
    return false;
  }
  return true;
}

}  // namespace gadak
