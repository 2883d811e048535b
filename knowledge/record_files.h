// Reading a block of a file whole, and crash-safe record writing over a FileLayer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "knowledge/coding.h"
#include "knowledge/file_layer.h"
#include "knowledge/status.h"

namespace gadak {

// Reads `file` on from where it stands into `bytes` until `size` bytes are in;
// `*got` is how many came. Fails on an error, or, without a reason, when the
// file ends first; the bytes read until then are kept.
Status ReadWhole(ReadableFile& file, char* bytes, std::size_t size, std::size_t* got);

// The writer's buffer: an append of at least this many bytes goes to the
// file straight from the caller's memory, uncopied.
inline constexpr std::size_t kWriteBufferSize = 64 * 1024;

// Writes a new version of `target` into a temporary file beside it and puts it
// in place only on Commit. Until then, and after any failure, `target` is as it
// was: a failed or interrupted save never leaves half a file behind. A target
// that is a symbolic link stays one: the file it leads to is replaced, in that
// file's folder. The new file keeps the permission bits and owner of the old.
class ReplacingWriter {
 public:
  ReplacingWriter(FileLayer& files, std::filesystem::path target);
  // Unless committed or handed over, closes and removes the temporary file.
  ~ReplacingWriter();
  ReplacingWriter(const ReplacingWriter&) = delete;
  ReplacingWriter& operator=(const ReplacingWriter&) = delete;

  // Fails when `target` is read-only, its links lead nowhere, or the
  // temporary file cannot be created.
  Status Create();
  // Buffered below kWriteBufferSize bytes; once a write has failed, every
  // call answers that failure.
  Status Append(const char* data, std::size_t n);
  // Writes out the buffer, syncs and closes the temporary file, renames it
  // over the replaced file and syncs that file's folder, so that the new
  // version survives a power cut once this succeeds. On any failure the
  // temporary file is removed if it is still there.
  Status Commit();

  // The first half of Commit, for a caller that puts several files in place
  // together: writes out the buffer, syncs and closes the temporary file, and
  // leaves it beside the replaced file. On any failure the temporary file is
  // removed if it is still there.
  Status Seal();
  // After Seal: the temporary file is the caller's now, and stays.
  void HandOver() { handed_over_ = true; }
  const std::filesystem::path& temporary() const { return temporary_; }
  const std::filesystem::path& replaced() const { return replaced_; }
  // The bytes appended so far.
  std::uint64_t size() const { return size_; }

 private:
  Status WriteBuffer();
  void Abandon();

  FileLayer& files_;
  std::filesystem::path target_;
  std::filesystem::path replaced_;   // target_, or the file its links lead to
  std::filesystem::path temporary_;  // as the file layer named it
  std::unique_ptr<WritableFile> file_;
  std::vector<char> buffer_;
  std::uint64_t size_ = 0;
  Status first_failure_;  // the first failed write; ok while there is none
  bool sealed_ = false;
  bool handed_over_ = false;
};

}  // namespace gadak
