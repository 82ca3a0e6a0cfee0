#include <sys/stat.h>

#include "atomic_write.hpp"
#include "backup_folder.hpp"
#include "backup_names.hpp"
#include "care_document.hpp"
#include "data_dir.hpp"
#include "file_ops.hpp"
#include "store_commands.hpp"
#include "unix_clock.hpp"

namespace mossfern {
namespace {

namespace fs = std::filesystem;

std::uint64_t modified_secs(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return unix_secs_from(st.st_mtim.tv_sec);
}

void push_backup_info(std::vector<BackupInfo>& infos, const fs::path& path, std::optional<std::string> day) {
  auto text = read_whole_file(path);
  if (!text) return;
  auto counts = check_care_document(*text);
  if (!counts) return;
  infos.push_back(BackupInfo{lossy_utf8(path.filename().native()), std::move(day), modified_secs(path),
                             counts->pets, counts->events});
}

}  // namespace

Outcome<std::vector<BackupInfo>> list_backups(const AppHandle& app) {
  auto folder = ensure_backups_dir(app);
  if (!folder) return Outcome<std::vector<BackupInfo>>::fail(folder.error());
  std::vector<BackupInfo> infos;
  for (auto& daily : list_daily_backups(*folder)) push_backup_info(infos, daily.path, std::move(daily.day));
  for (const auto& snapshot : list_snapshots(*folder)) push_backup_info(infos, snapshot, std::nullopt);
  return Outcome<std::vector<BackupInfo>>::ok(std::move(infos));
}

Outcome<std::string> read_backup(const AppHandle& app, const std::string& name) {
  if (!is_safe_backup_name(name)) return Outcome<std::string>::fail("bad backup name");
  auto folder = ensure_backups_dir(app);
  if (!folder) return Outcome<std::string>::fail(folder.error());
  auto text = read_valid_document(*folder / name);
  if (!text) return Outcome<std::string>::fail("backup is damaged");
  return Outcome<std::string>::ok(std::move(*text));
}

Status snapshot_now(const AppHandle& app, const std::string& label) {
  auto dir = ensure_data_dir(app);
  if (!dir) return Status::fail(dir.error());
  auto text = read_valid_document(*dir / kMainFileName);
  if (!text) return Status::ok();
  auto folder = ensure_backups_dir(app);
  if (!folder) return Status::fail(folder.error());
  const auto snapshot = *folder / snapshot_file_name(label, unix_now_secs());
  if (auto written = atomic_write(snapshot, *text); !written) return written;
  prune_backups(*folder, snapshot);
  return Status::ok();
}

}  // namespace mossfern
