// Day parsing never overflows (the sanitizers watch) and, when it accepts a text, gives the
// same day as a step-by-step count from a nearby known day.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backup_names.hpp"

namespace {

__extension__ typedef __int128 Wide;

bool is_leap(Wide y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1970-01-01 by whole 400-year cycles (146097 days each) and then year by year.
Wide reference_day(Wide year, int month, int day) {
  static const int before_month[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  Wide cycles = (year - 1970) / 400;
  Wide y = 1970 + cycles * 400;
  Wide days = cycles * 146097;
  if (y > year) {
    y -= 400;
    days -= 146097;
  }
  for (; y < year; ++y) days += is_leap(y) ? 366 : 365;
  days += before_month[month - 1] + (month > 2 && is_leap(year) ? 1 : 0) + day - 1;
  return days;
}

std::optional<Wide> part_value(std::string_view part) {
  if (!part.empty() && part[0] == '+') part.remove_prefix(1);
  if (part.empty()) return std::nullopt;
  Wide v = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    if (v > INT64_MAX) return std::nullopt;
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto number = mossfern::parse_day_number(text);
  if (number) (void)mossfern::week_number(*number);

  const auto first = text.find('-');
  const auto second = first == std::string_view::npos ? first : text.find('-', first + 1);
  std::optional<Wide> year, month, day;
  if (second != std::string_view::npos && text.find('-', second + 1) == std::string_view::npos) {
    year = part_value(text.substr(0, first));
    month = part_value(text.substr(first + 1, second - first - 1));
    day = part_value(text.substr(second + 1));
  }
  const bool shape_ok = year && month && day && *month >= 1 && *month <= 12 && *day >= 1 && *day <= 31;
  if (!shape_ok) {
    if (number) std::abort();
    return 0;
  }
  // Only years near the epoch can be counted step by step in reasonable time.
  if (*year > 1970 + 400 * 1000) return 0;
  const Wide expected = reference_day(*year, static_cast<int>(*month), static_cast<int>(*day));
  if (!number || *number != expected) std::abort();
  return 0;
}
