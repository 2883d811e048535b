// A large base for the window's tests in child processes, quick to make.
#pragma once

#include <cstdint>

#include "engine/tables.h"

namespace gadak::testing {

// Sentences of three words from four, each second one answered by the next.
inline Tables LargeBase(std::uint32_t sentences) {
  Tables t;
  t.slowa = {slowo{}, slowo{3, {'r', 'a', 'z'}}, slowo{3, {'d', 'w', 'a'}}, slowo{2, {'o', 'n'}},
             slowo{2, {'m', 'y'}}};
  for (std::uint32_t n = 0; n < sentences; ++n) {
    t.zdania.push_back(Tzdanie{1 + n % 4, 1 + n / 4 % 4, 1 + n / 16 % 4});
  }
  t.odpowiedzi.push_back({0, {1}});
  for (std::uint32_t e = 1; e + 1 < sentences; e += 2) t.odpowiedzi.push_back({e, {e + 1}});
  return t;
}

}  // namespace gadak::testing
