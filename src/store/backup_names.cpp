/*
 * Reads facts out of backup file names and builds new snapshot names. A daily name counts only if
 * its day text passes the same parser that gives day numbers, and snapshot names are built so that
 * their seconds can be found again after the last dash. The functions keep no state and do not
 * touch the disk.
 */
#include "backup_names.hpp"

#include <limits>

namespace mossfern {
namespace {

constexpr std::string_view kDailyPrefix = "mossfern-";
constexpr std::string_view kJsonSuffix = ".json";
constexpr std::string_view kSnapshotPrefix = "pre-";

// Wide enough for every intermediate value of a day number whose parts fit 64 bits.
__extension__ typedef __int128 Wide;

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_alnum(char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// An optional "+" and one or more ASCII digits whose value fits a signed 64-bit integer.
std::optional<std::int64_t> parse_part(std::string_view part) {
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  if (part.empty()) return std::nullopt;
  std::int64_t value = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (char c : part) {
    if (!is_ascii_digit(c)) return std::nullopt;
    const int digit = c - '0';
    // Tested before multiplying, so value cannot overflow: with digit 8 the limit is
    // 922337203685477579, which refuses 9223372036854775808, while digit 7 still admits the
    // maximum itself.
    if (value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Floor division for a positive divisor.
Wide floor_div(Wide a, Wide b) {
  Wide q = a / b;
  // Division truncates toward zero, so a negative inexact quotient is one too high: -1 / 7 gives 0
  // and becomes -1.
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

}  // namespace

std::optional<std::int64_t> parse_day_number(std::string_view text) {
  std::string_view parts[3];
  std::size_t count = 0;
  std::size_t start = 0;
  for (;;) {
    std::size_t dash = text.find('-', start);
    // Keeps the write below inside the array. A leading minus sign also ends here, because it adds
    // an empty first part.
    if (count == 3) return std::nullopt;
    parts[count++] = text.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start);
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  if (count != 3) return std::nullopt;
  auto year = parse_part(parts[0]);
  auto month = parse_part(parts[1]);
  auto day = parse_part(parts[2]);
  if (!year || !month || !day) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;

  // Wide arithmetic: a year near the 64-bit limit gives a day number far beyond it.
  const Wide y = static_cast<Wide>(*year) - (*month <= 2 ? 1 : 0);
  // Years start in March here, which puts the leap day last. January of year 0 has y = -1, and
  // flooring turns that into era -1 and yoe 399 instead of a negative yoe.
  const Wide era = floor_div(y, 400);
  const Wide yoe = y - era * 400;
  const Wide mp = *month >= 3 ? *month - 3 : *month + 9;
  // For 1970-01-01, y is 1969, era 4, yoe 369, mp 10 and doy 306, so doe is 135080 and 584388 +
  // 135080 - 719468 gives 0.
  const Wide doy = (153 * mp + 2) / 5 + *day - 1;
  const Wide doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const Wide number = era * 146097 + doe - 719468;
  if (number > std::numeric_limits<std::int64_t>::max() || number < std::numeric_limits<std::int64_t>::min()) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(number);
}

// Adding 3 puts the week border on Monday: day 3 gives 6 / 7 = 0 and day 4 gives 7 / 7 = 1. The
// sum is widened first so the largest day number cannot overflow.
std::int64_t week_number(std::int64_t day_number) {
  return static_cast<std::int64_t>(floor_div(static_cast<Wide>(day_number) + 3, 7));
}

std::optional<std::string> daily_backup_day(std::string_view file_name) {
  if (!file_name.starts_with(kDailyPrefix)) return std::nullopt;
  file_name.remove_prefix(kDailyPrefix.size());
  if (!file_name.ends_with(kJsonSuffix)) return std::nullopt;
  file_name.remove_suffix(kJsonSuffix.size());
  if (file_name.size() != 10 || !parse_day_number(file_name)) return std::nullopt;
  return std::string(file_name);
}

bool is_snapshot_name(std::string_view file_name) { return file_name.starts_with(kSnapshotPrefix); }

// The result is a view into the caller's characters and must not outlive them. The name
// pre-a-0012.json gives 12, while pre-5.json has no dash after its prefix and gives nothing.
std::optional<std::string_view> snapshot_seconds(std::string_view file_name) {
  if (!is_snapshot_name(file_name)) return std::nullopt;
  file_name.remove_prefix(kSnapshotPrefix.size());
  const std::size_t dash = file_name.rfind('-');
  if (dash == std::string_view::npos) return std::nullopt;
  std::string_view rest = file_name.substr(dash + 1);
  std::size_t digits = 0;
  while (digits < rest.size() && is_ascii_digit(rest[digits])) ++digits;
  if (digits == 0) return std::nullopt;
  std::string_view number = rest.substr(0, digits);
  while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
  return number;
}

// Comparing digit strings rather than integers sets no limit on their length: 100 ranks before 99
// because it is longer. Only identical names tie, so a sort has one fixed result.
bool snapshot_ranks_before(std::string_view a, std::string_view b) {
  auto sa = snapshot_seconds(a);
  auto sb = snapshot_seconds(b);
  if (sa.has_value() != sb.has_value()) return sa.has_value();
  if (sa && *sa != *sb) {
    // Digit strings without leading zeros: the longer is the greater.
    if (sa->size() != sb->size()) return sa->size() > sb->size();
    return *sa > *sb;
  }
  return a > b;
}

bool is_safe_backup_name(std::string_view name) {
  if (name.size() < kJsonSuffix.size() || !name.ends_with(kJsonSuffix)) return false;
  for (char c : name) {
    if (!(is_ascii_alnum(c) || c == '_' || c == '-' || c == '.')) return false;
  }
  return name.find("..") == std::string_view::npos;
}

std::string filter_snapshot_label(std::string_view label) {
  std::string filtered;
  for (char c : label) {
    if (filtered.size() == 20) break;
    if (is_ascii_alnum(c)) filtered.push_back(c);
  }
  return filtered;
}

// The filtered label holds no dash, so the last dash is the one before the seconds. An empty label
// still reads back: pre--5.json yields 5.
std::string snapshot_file_name(std::string_view label, std::uint64_t seconds) {
  std::string name(kSnapshotPrefix);
  name += filter_snapshot_label(label);
  name += '-';
  name += std::to_string(seconds);
  name += kJsonSuffix;
  return name;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  auto cont = [&](std::size_t i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
  while (p < end) {
    const unsigned char c = *p;
    std::size_t length = 0;
    if (c < 0x80) length = 1;
    else if (c >= 0xC2 && c <= 0xDF && cont(1)) length = 2;
    else if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2) && !(c == 0xE0 && p[1] < 0xA0) && !(c == 0xED && p[1] > 0x9F)) length = 3;
    else if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3) && !(c == 0xF0 && p[1] < 0x90) && !(c == 0xF4 && p[1] > 0x8F)) length = 4;
    // One byte is replaced at a time and decoding resumes at the next, so a cut-off E2 82 becomes
    // two replacement characters.
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++p;
    } else {
      out.append(reinterpret_cast<const char*>(p), length);
      p += length;
    }
  }
  return out;
}

}  // namespace mossfern
