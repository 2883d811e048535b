// Running out of memory for real: a forked child under an address-space
// limit a given number of bytes above what it already holds. POSIX only.
#pragma once

#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <functional>

namespace gadak::testing {

// The bytes of address space this process holds.
inline std::size_t AddressSpaceInUse() {
  unsigned long pages = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  const int read = std::fscanf(statm, "%lu", &pages);
  std::fclose(statm);
  return read == 1 ? pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// The exit code of a child that could not set its limit.
constexpr int kLimitNotSet = 125;

// Why a test under an address-space limit cannot run in this build, or null:
// AddressSanitizer's shadow memory is terabytes of address space, and a child
// forked under a limit hangs in its allocator instead of failing.
constexpr const char* kNoLimitHere =
#if defined(__SANITIZE_ADDRESS__)
    "AddressSanitizer's shadow memory does not fit under an address-space limit";
#else
    nullptr;
#endif

// Runs prepare(), then body(), in a forked child that body() may take `room`
// bytes of address space more than prepare() left it, and exits with what
// body() returns. Returns that code, or -1 when the child did not exit by
// itself (it aborted, or was killed).
inline int RunWithRoom(std::size_t room, const std::function<int()>& body,
                       const std::function<void()>& prepare = {}) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // A thread the child starts (Qt starts some for a message box) would
    // take its 8 MiB stack out of the room; a small one leaves the room to
    // the work under test.
    pthread_attr_t small_stacks;
    pthread_attr_init(&small_stacks);
    pthread_attr_setstacksize(&small_stacks, std::size_t{256} << 10);
    pthread_setattr_default_np(&small_stacks);
    if (prepare) prepare();
    const std::size_t in_use = AddressSpaceInUse();
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = in_use + room;
    if (in_use == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(kLimitNotSet);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace gadak::testing
