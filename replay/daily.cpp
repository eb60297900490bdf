/*
 * Converts calendar days to and from "YYYY-MM-DD" text, hashes that text into a day's seed, and
 * leaves the calendar arithmetic to std::chrono.
 */
#include "replay/daily.h"

#include <chrono>
#include <cstdio>

namespace {

std::chrono::year_month_day AsYmd(const CalendarDate& day) {
  return std::chrono::year_month_day{std::chrono::year{day.Year}, std::chrono::month{unsigned(day.Month)},
                                     std::chrono::day{unsigned(day.Day)}};
}

CalendarDate FromYmd(const std::chrono::year_month_day& ymd) {
  return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

}  // namespace

std::uint32_t DailySeed(const CalendarDate& day) {
  std::uint32_t hash = 2166136261u;
  for (const char ch : DateText(day)) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 16777619u;
  }
  return hash;
}

std::string DateText(const CalendarDate& day) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.Year, day.Month, day.Day);
  return text;
}

std::optional<CalendarDate> DateFromText(const std::string& text) {
  int year = 0, month = 0, dayOfMonth = 0;
  char tail = 0;
  // The text must be ten characters with exactly three fields: the %c is only filled when
  // something follows the day, and that makes the count 4.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &dayOfMonth, &tail) != 3)
    return std::nullopt;
  const CalendarDate day{year, month, dayOfMonth};
  // The date must write back to the same text, so a year written "+026", which reads as 26, is
  // refused; ok() refuses days the month lacks.
  if (!AsYmd(day).ok() || DateText(day) != text) return std::nullopt;
  return day;
}

CalendarDate UtcDay(std::int64_t unixSeconds) {
  using namespace std::chrono;
  return FromYmd(year_month_day{floor<days>(sys_seconds{seconds{unixSeconds}})});
}

CalendarDate DayBefore(const CalendarDate& day) {
  // Day arithmetic on sys_days crosses month and year ends.
  return FromYmd(std::chrono::year_month_day{std::chrono::sys_days{AsYmd(day)} - std::chrono::days{1}});
}
