// Asking the processor for a cache line that is read soon. Every prefetch of
// the engine goes through here, for one trap: GCC takes a function whose
// only effects are reads and prefetches for one without side effects, and
// drops each call to it whose result goes unused, prefetches and all. A
// read-ahead step of its own, or a fetch passed to a helper as a lambda,
// then quietly does nothing. The empty volatile asm beside each prefetch is
// an effect no compiler may drop; it costs no instruction.
#pragma once

namespace gadak {

// For reading.
inline void Prefetch(const void* address) {
  __builtin_prefetch(address);
  asm volatile("" : : "r"(address));
}

// For writing, as a pass that fills records in place does.
inline void PrefetchForWrite(const void* address) {
  __builtin_prefetch(address, 1);
  asm volatile("" : : "r"(address));
}

}  // namespace gadak
