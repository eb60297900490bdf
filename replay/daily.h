// The daily challenge: every player of a day gets the same world, whose seed comes from the day
// by one fixed function, so any machine, and the score server, derives the same seed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"

// The seed of a day's world: the 32-bit FNV-1a hash of the date written "YYYY-MM-DD" (offset
// basis 2166136261, prime 16777619). 2026-12-11 gives 3240173170.
std::uint32_t DailySeed(const CalendarDate& day);

// The date as "YYYY-MM-DD".
std::string DateText(const CalendarDate& day);
// A date written "YYYY-MM-DD" that names a day of the calendar (2026-02-30 does not).
std::optional<CalendarDate> DateFromText(const std::string& text);

// The day in UTC at a moment given in seconds since 1970, and the day before a day.
CalendarDate UtcDay(std::int64_t unixSeconds);
CalendarDate DayBefore(const CalendarDate& day);
