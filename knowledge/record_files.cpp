#include "knowledge/record_files.h"

#include <utility>

namespace gadak {

Status ReadWhole(ReadableFile& file, char* bytes, std::size_t size, std::size_t* got) {
  *got = 0;
  while (*got < size) {
    std::size_t read = 0;
    if (const Status status = file.Read(bytes + *got, size - *got, &read); !status.ok()) {
      return status;
    }
    if (read == 0) return Status::Failure();
    *got += read;
  }
  return {};
}

ReplacingWriter::ReplacingWriter(FileLayer& files, std::filesystem::path target)
    : files_(files), target_(std::move(target)) {}

ReplacingWriter::~ReplacingWriter() {
  if (file_ != nullptr) Abandon();
  if (sealed_ && !handed_over_) files_.Remove(temporary_);
}

Status ReplacingWriter::Create() {
  // Replacing by rename would succeed even over a file the user protected, so
  // the protection is honoured here, as creating the file in place would have.
  if (Status status = files_.MayReplace(target_); !status.ok()) return status;
  if (Status status = files_.ReplacedFile(target_, &replaced_); !status.ok()) return status;
  if (Status status = files_.CreateBeside(replaced_, &file_, &temporary_); !status.ok()) {
    return status;
  }
  // The buffer grows with what is written, so a small file never costs a
  // whole buffer's allocation, and one written in large appends none at all.
  return {};
}

Status ReplacingWriter::WriteBuffer() {
  if (first_failure_.ok() && !buffer_.empty())
    first_failure_ = file_->Write(buffer_.data(), buffer_.size());
  buffer_.clear();
  return first_failure_;
}

Status ReplacingWriter::Append(const char* data, std::size_t n) {
  if (!first_failure_.ok()) return first_failure_;
  if (buffer_.size() + n > kWriteBufferSize) {
    if (Status status = WriteBuffer(); !status.ok()) return status;
  }
  if (n >= kWriteBufferSize) {
    // The buffer is empty here, so the order of the bytes holds; copying a
    // block this large into it would only cost a pass over the memory.
    first_failure_ = file_->Write(data, n);
    if (!first_failure_.ok()) return first_failure_;
  } else {
    buffer_.insert(buffer_.end(), data, data + n);
  }
  size_ += n;
  return {};
}

Status ReplacingWriter::Seal() {
  Status written = WriteBuffer();
  if (written.ok()) written = file_->Sync();
  // Closed whether or not the data made it, so the temporary file can go.
  const Status closed = file_->Close();
  file_.reset();
  if (!written.ok() || !closed.ok()) {
    // The failure is the caller's to report; a temporary file that will not
    // go stays, under a name no save reuses.
    files_.Remove(temporary_);
    return written.ok() ? closed : written;
  }
  sealed_ = true;
  return {};
}

Status ReplacingWriter::Commit() {
  if (Status status = Seal(); !status.ok()) return status;
  // On failure removed by the destructor, as it is still there.
  if (Status status = files_.Rename(temporary_, replaced_); !status.ok()) return status;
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
