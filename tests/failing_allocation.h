// A replaced operator new that fails on request, for tests that run out of
// memory at every allocation of an action in turn. Linked into a test, it
// replaces operator new for the whole executable; until asked, it fails
// nothing.
#pragma once

namespace gadak::testing {

// From now on the allocation `n` allocations ahead (0: the next one) fails,
// and, when `and_all_after`, every one after it too, until StopFailing.
void FailAllocation(long n, bool and_all_after);
// Fails no allocation from now on; returns whether any failed since FailAllocation.
bool StopFailing();

}  // namespace gadak::testing
