/*
 * Recognizes backups by file name, lists them in a fixed order and deletes those beyond the
 * retention limits. Pruning works from the same sorted lists, so its choice of what to keep
 * depends on their newest-first order.
 */
#include "backup_folder.hpp"

#include <algorithm>
#include <system_error>

#include "backup_names.hpp"
#include "file_ops.hpp"

namespace mossfern {
namespace {

constexpr std::size_t kNewestDailyKept = 7;
constexpr std::size_t kOlderWeeksKept = 4;
constexpr std::size_t kSnapshotsKept = 5;

std::string entry_name(const std::filesystem::path& path) { return lossy_utf8(path.filename().native()); }

// Errors go to the error code instead of being thrown. If reading stops midway, the entries
// already visited still count, so a list can be partial.
template <class Visit>
void for_each_entry(const std::filesystem::path& folder, Visit visit) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return;
    visit(*it);
  }
}

}  // namespace

std::optional<DailyBackup> daily_backup_entry(const std::filesystem::directory_entry& entry) {
  auto day = daily_backup_day(entry_name(entry.path()));
  if (!day) return std::nullopt;
  return DailyBackup{std::move(*day), entry.path()};
}

std::optional<std::filesystem::path> snapshot_entry(const std::filesystem::directory_entry& entry) {
  if (!is_snapshot_name(entry_name(entry.path()))) return std::nullopt;
  return entry.path();
}

std::vector<DailyBackup> list_daily_backups(const std::filesystem::path& folder) {
  std::vector<DailyBackup> backups;
  for_each_entry(folder, [&](const std::filesystem::directory_entry& entry) {
    if (auto backup = daily_backup_entry(entry)) backups.push_back(std::move(*backup));
  });
  // Days are compared as text, and the stable sort keeps entries with equal days in folder order.
  std::stable_sort(backups.begin(), backups.end(),
                   [](const DailyBackup& a, const DailyBackup& b) { return a.day > b.day; });
  return backups;
}

std::vector<std::filesystem::path> list_snapshots(const std::filesystem::path& folder) {
  std::vector<std::pair<std::string, std::filesystem::path>> named;
  for_each_entry(folder, [&](const std::filesystem::directory_entry& entry) {
    // The name is built as a separate string before the path is moved from, because std::move by
    // itself moves nothing.
    if (auto path = snapshot_entry(entry)) named.emplace_back(entry_name(*path), std::move(*path));
  });
  std::stable_sort(named.begin(), named.end(),
                   [](const auto& a, const auto& b) { return snapshot_ranks_before(a.first, b.first); });
  std::vector<std::filesystem::path> paths;
  paths.reserve(named.size());
  for (auto& [name, path] : named) paths.push_back(std::move(path));
  return paths;
}

void prune_backups(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& keep) {
  FileOps& ops = file_ops();

  // Holds only weeks claimed by older backups. The weeks of the seven newest are not entered, so
  // an older backup from one of those weeks can still claim it.
  std::vector<std::int64_t> kept_weeks;
  const auto dailies = list_daily_backups(folder);
  for (std::size_t position = 0; position < dailies.size(); ++position) {
    if (position < kNewestDailyKept) continue;
    const std::int64_t week = week_number(*parse_day_number(dailies[position].day));
    const bool seen = std::find(kept_weeks.begin(), kept_weeks.end(), week) != kept_weeks.end();
    // The first backup met in a week is its newest. If positions 7 and 8 fall in week 100 and
    // position 9 in week 99, then 7 and 9 stay and 8 is deleted. Once four weeks are claimed,
    // everything further back goes.
    if (!seen && kept_weeks.size() < kOlderWeeksKept) {
      kept_weeks.push_back(week);
      continue;
    }
    (void)ops.remove_file(dailies[position].path);
  }

  const auto snapshots = list_snapshots(folder);
  const bool keep_listed = keep && std::find(snapshots.begin(), snapshots.end(), *keep) != snapshots.end();
  // A place is set aside only if the file is really in the list. With six snapshots and the oldest
  // one to be kept, the four newest fill the other places and the fifth newest is deleted.
  std::size_t places = keep_listed ? kSnapshotsKept - 1 : kSnapshotsKept;
  for (const auto& path : snapshots) {
    if (keep_listed && path == *keep) continue;
    if (places > 0) {
      --places;
      continue;
    }
    (void)ops.remove_file(path);
  }
}

}  // namespace mossfern
