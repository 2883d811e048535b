#include "knowledge/record_files.h"

#include <utility>

#include "knowledge/coding.h"

namespace gadak {
namespace {

// Large enough that the file layer is called a few thousand times for a
// million sentences, small enough to stay in the processor's cache.
constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

bool ReadWhole(ReadableFile& file, char* bytes, std::size_t size, std::size_t* got) {
  *got = 0;
  while (*got < size) {
    std::size_t read = 0;
    if (!file.Read(bytes + *got, size - *got, &read) || read == 0) return false;
    *got += read;
  }
  return true;
}

ReplacingWriter::ReplacingWriter(FileLayer& files, std::filesystem::path target)
    : files_(files), target_(std::move(target)) {}

ReplacingWriter::~ReplacingWriter() {
  if (file_ != nullptr) Abandon();
  if (sealed_ && !handed_over_) files_.Remove(temporary_);
}

bool ReplacingWriter::Create() {
  // Replacing by rename would succeed even over a file the user protected, so
  // the protection is honoured here, as creating the file in place would have.
  if (files_.IsReadOnly(target_)) return false;
  replaced_ = files_.ReplacedFile(target_);
  if (replaced_.empty()) return false;
  file_ = files_.CreateBeside(replaced_, &temporary_);
  // The buffer grows with what is written, so a small file never costs a
  // whole buffer's allocation.
  return file_ != nullptr;
}

bool ReplacingWriter::WriteBuffer() {
  if (!failed_ && !buffer_.empty() && !file_->Write(buffer_.data(), buffer_.size())) {
    failed_ = true;
  }
  buffer_.clear();
  return !failed_;
}

bool ReplacingWriter::Append(const char* data, std::size_t n) {
  if (failed_) return false;
  if (buffer_.size() + n > kBufferSize && !WriteBuffer()) return false;
  buffer_.insert(buffer_.end(), data, data + n);
  size_ += n;
  return true;
}

bool ReplacingWriter::AppendFixed32(std::uint32_t value) {
  char bytes[4];
  PutFixed32(bytes, value);
  return Append(bytes, sizeof bytes);
}

bool ReplacingWriter::Seal() {
  const bool written = WriteBuffer() && file_->Sync();
  // Closed whether or not the data made it, so the temporary file can go.
  const bool closed = file_->Close();
  file_.reset();
  if (!written || !closed) {
    // The failure has been reported by the caller's check of this result; a
    // temporary file that will not go stays, under a name no save reuses.
    files_.Remove(temporary_);
    return false;
  }
  sealed_ = true;
  return true;
}

bool ReplacingWriter::Commit() {
  if (!Seal()) return false;
  if (!files_.Rename(temporary_, replaced_)) {
    // Removed by the destructor, as it is still there.
    return false;
  }
  handed_over_ = true;
  // Until its folder is synced the rename may be lost in a power cut, though
  // the save would already have said it succeeded.
  std::filesystem::path folder = replaced_.parent_path();
  if (folder.empty()) folder = ".";
  return files_.SyncFolder(folder);
}

void ReplacingWriter::Abandon() {
  // Reached only after a failure the caller has already reported, so the
  // results of cleaning up add nothing the user could act on.
  file_->Close();
  file_.reset();
  files_.Remove(temporary_);
}

}  // namespace gadak
