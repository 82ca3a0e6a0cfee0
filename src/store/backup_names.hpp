#pragma once
// The names in the backups folder: daily backups "mossfern-<day>.json", snapshots
// "pre-<label>-<seconds>.json", and the rule for names the page may ask to read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mossfern {

// Days since 1970-01-01 (proleptic Gregorian) of "year-month-day", each part an optional "+"
// and ASCII digits, month 1..12, day 1..31 (a day past the month's end counts on). Nothing
// for any other text, and for a day whose number does not fit a signed 64-bit integer.
std::optional<std::int64_t> parse_day_number(std::string_view text);

// Monday-to-Sunday week of a day number (1970-01-05, a Monday, begins week 1).
std::int64_t week_number(std::int64_t day_number);

// The ten-character day text of a daily backup's file name; nothing for any other name.
std::optional<std::string> daily_backup_day(std::string_view file_name);

bool is_snapshot_name(std::string_view file_name);

// The snapshot's own seconds (digits after its last "-"), as decimal digits without leading
// zeros; nothing when the name carries none.
std::optional<std::string_view> snapshot_seconds(std::string_view file_name);

// Retention and recovery order of snapshots: newest seconds first, then names descending;
// names without seconds come last.
bool snapshot_ranks_before(std::string_view a, std::string_view b);

// A bare file name the page may read from the backups folder.
bool is_safe_backup_name(std::string_view name);

// At most 20 ASCII letters and digits of the label, in order.
std::string filter_snapshot_label(std::string_view label);

// "pre-<filtered label>-<seconds>.json"
std::string snapshot_file_name(std::string_view label, std::uint64_t seconds);

// File-name bytes as UTF-8 text, invalid sequences replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace mossfern
