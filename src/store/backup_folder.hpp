#pragma once
// Listing the backups folder in recovery order, and its retention.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mossfern {

struct DailyBackup {
  std::string day;  // ten characters, as in the file name
  std::filesystem::path path;
};

// A folder entry seen as a daily backup or as a snapshot; nothing when it is neither.
std::optional<DailyBackup> daily_backup_entry(const std::filesystem::directory_entry& entry);
std::optional<std::filesystem::path> snapshot_entry(const std::filesystem::directory_entry& entry);

// Newest day first; a missing or unreadable folder gives an empty list.
std::vector<DailyBackup> list_daily_backups(const std::filesystem::path& folder);

// Newest seconds first (then names descending); a missing or unreadable folder gives none.
std::vector<std::filesystem::path> list_snapshots(const std::filesystem::path& folder);

// Keeps the 7 newest daily backups and, among older ones, the newest of each of the next 4
// weeks that hold one; keeps the 5 newest snapshots, and always `keep` when given (it takes
// one of the 5 places). Failed deletions are ignored.
void prune_backups(const std::filesystem::path& folder,
                   const std::optional<std::filesystem::path>& keep = std::nullopt);

}  // namespace mossfern
