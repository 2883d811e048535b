#include "tests/failing_allocation.h"

#include <cstdlib>
#include <new>

namespace {

// Allocations left before the failing one; negative while none is to fail.
long allocations_left = -1;
bool fail_all_after = false;
bool failed_one = false;

}  // namespace

namespace gadak::testing {

void FailAllocation(long n, bool and_all_after) {
  allocations_left = n;
  fail_all_after = and_all_after;
  failed_one = false;
}

bool StopFailing() {
  allocations_left = -1;
  return failed_one;
}

}  // namespace gadak::testing

// Apart from the tests, so that no caller sees these definitions inlined.
void* operator new(std::size_t size) {
  if (allocations_left == 0) {
    if (!fail_all_after) allocations_left = -1;
    failed_one = true;
    throw std::bad_alloc();
  }
  if (allocations_left > 0) --allocations_left;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
