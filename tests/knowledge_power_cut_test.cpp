// A power cut right after a save said it succeeded: ext4 on a loop device is
// shut down without flushing its journal, as a machine losing power would
// leave it, mounted again, and must hold the new files. Needs the superuser,
// loop devices and ext4; where any is missing the test says which and skips.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "knowledge/knowledge_files.h"
#include "tests/disk_files.h"
#include "tests/generated_tables.h"
#include "tests/recording_screen.h"
#include "tests/shown_texts.h"
#include "tests/unremembered_files.h"

namespace gadak {
namespace {

using namespace gadak::testing;

// From the kernel's fs/ext4/ext4.h, which no user-space header carries.
constexpr unsigned long kExt4Shutdown = _IOR('X', 125, std::uint32_t);
constexpr std::uint32_t kGoingNoLogFlush = 2;

// The output of `command`, without its last newline; empty on failure.
std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (::pclose(pipe) != 0) return {};
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// An ext4 file system on a loop device, mounted on `Mount()`; undone on destruction.
class LoopExt4 {
 public:
  explicit LoopExt4(const std::filesystem::path& work)
      : image_(work / "disk.img"), mount_(work / "mnt") {
    std::filesystem::create_directory(mount_);
    std::filesystem::resize_file(Touch(image_), 64 << 20);
    if (::geteuid() != 0) {
      reason_ = "not the superuser";
      return;
    }
    if (std::system(("mkfs.ext4 -q -F " + image_.string() + " >/dev/null 2>&1").c_str()) != 0) {
      reason_ = "mkfs.ext4 failed or is missing";
      return;
    }
    device_ = Run("losetup -f --show " + image_.string());
    if (device_.empty()) {
      reason_ = "no loop device can be attached";
      return;
    }
    if (!MountIt()) reason_ = "cannot mount ext4 on " + device_ + ": " + std::strerror(errno);
  }
  ~LoopExt4() {
    if (mounted_) ::umount2(mount_.c_str(), MNT_DETACH);
    if (!device_.empty()) Run("losetup -d " + device_);
  }

  const std::string& Unavailable() const { return reason_; }
  const std::filesystem::path& Mount() const { return mount_; }

  // Cuts the power: what is not in the journal on the disk is lost.
  bool PowerCut() {
    const int fd = ::open(mount_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    std::uint32_t flags = kGoingNoLogFlush;
    const bool cut = ::ioctl(fd, kExt4Shutdown, &flags) == 0;
    ::close(fd);
    return cut && ::umount2(mount_.c_str(), 0) == 0 && !(mounted_ = false);
  }
  bool MountIt() {
    mounted_ = ::mount(device_.c_str(), mount_.c_str(), "ext4", 0, nullptr) == 0;
    return mounted_;
  }

 private:
  static const std::filesystem::path& Touch(const std::filesystem::path& path) {
    WriteBytes(path, "");
    return path;
  }

  std::filesystem::path image_, mount_;
  std::string device_, reason_;
  bool mounted_ = false;
};

TEST(KnowledgePowerCutTest, ASaveThatSucceededSurvivesAPowerCut) {
  TempDir work;
  LoopExt4 disk(work.path());
  if (!disk.Unavailable().empty())
    GTEST_SKIP() << "no ext4 on a loop device: " << disk.Unavailable();
  const Engine old_set = GeneratedTables(1, 2000, 3000, 3000);
  const Engine new_set = GeneratedTables(2, 2500, 3500, 3500);
  RecordingProgress progress;
  RecordingErrors errors;
  ASSERT_TRUE(SaveKnowledge(old_set, disk.Mount(), progress, errors));
  ::sync();  // the old set is on the disk for good
  ASSERT_TRUE(SaveKnowledge(new_set, disk.Mount(), progress, errors));
  std::array<std::string, 3> saved;
  for (int i = 0; i < 3; ++i) saved[i] = ReadBytes(disk.Mount() / kFiles[i]);

  ASSERT_TRUE(disk.PowerCut()) << std::strerror(errno);
  ASSERT_TRUE(disk.MountIt()) << std::strerror(errno);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(ReadBytes(disk.Mount() / kFiles[i]) == saved[i])
        << kFiles[i] << " is not the new file";
  }
  Engine loaded;
  LoadKnowledge(loaded, disk.Mount(), progress, errors);
  EXPECT_TRUE(errors.shown.empty());
  EXPECT_EQ(loaded.zdania, new_set.zdania);
  EXPECT_EQ(loaded.odpowiedzi, new_set.odpowiedzi);
}

}  // namespace
}  // namespace gadak
