// Dates of the Gregorian calendar as a count of days, for telling how long
// a conversation paused.
#pragma once

#include <cstdint>

namespace gadak {

// Days from 1970-01-01 to `year`-`month`-`day`. REQUIRES: 1 <= month <= 12.
// A day past its month's end counts on into the next month.
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // The year taken from March, so that the leap day ends it.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

static_assert(DaysFromCivil(1970, 1, 1) == 0);
static_assert(DaysFromCivil(2000, 3, 1) - DaysFromCivil(2000, 2, 28) == 2);
static_assert(DaysFromCivil(2027, 1, 1) - DaysFromCivil(2026, 12, 31) == 1);

}  // namespace gadak
