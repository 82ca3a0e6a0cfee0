/*
 * Lists, reads and creates backups of the main document. Listing and reading validate the content
 * of each file, so a damaged one is left out of the list or refused. A snapshot copies the current
 * document into the backups folder under the store's write lock and then prunes old backups.
 */
#include <sys/stat.h>

#include "atomic_write.hpp"
#include "backup_folder.hpp"
#include "backup_names.hpp"
#include "care_document.hpp"
#include "data_dir.hpp"
#include "file_ops.hpp"
#include "parallel_work.hpp"
#include "store_commands.hpp"
#include "store_lock.hpp"
#include "unix_clock.hpp"

namespace mossfern {
namespace {

namespace fs = std::filesystem;

// A file that cannot be examined, for example one deleted since the listing, gets time 0 instead
// of failing the whole list.
std::uint64_t modified_secs(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return unix_secs_from(st.st_mtim.tv_sec);
}

struct Listed {
  fs::path path;
  std::optional<std::string> day;  // none for a snapshot
};

// The description of one backup, or nothing when it cannot be read or is not valid.
std::optional<BackupInfo> backup_info(const Listed& backup) {
  auto text = read_whole_file(backup.path);
  if (!text) return std::nullopt;
  auto counts = check_care_document(*text);
  if (!counts) return std::nullopt;
  return BackupInfo{lossy_utf8(backup.path.filename().native()), backup.day, modified_secs(backup.path), counts->pets,
                    counts->events};
}

}  // namespace

Outcome<std::vector<BackupInfo>> list_backups(const AppHandle& app) {
  auto folder = ensure_backups_dir(app);
  if (!folder) return Outcome<std::vector<BackupInfo>>::fail(folder.error());
  std::vector<Listed> listed;
  // Daily backups come first and snapshots after them, each group in the order its own listing
  // gave.
  for (auto& daily : list_daily_backups(*folder)) listed.push_back({std::move(daily.path), std::move(daily.day)});
  for (auto& snapshot : list_snapshots(*folder)) listed.push_back({std::move(snapshot), std::nullopt});

  // Each backup is read and validated whole; spreading them over the cores keeps the wait
  // of the page (and of the window) short. The order of the answer stays the listing's.
  std::vector<std::optional<BackupInfo>> described(listed.size());
  // Each task writes only the slot of its own index in a vector already at full size, so the tasks
  // need no lock between them.
  run_in_parallel(listed.size(), [&](std::size_t i) { described[i] = backup_info(listed[i]); });
  std::vector<BackupInfo> infos;
  // Empty slots are backups that failed to read or validate. Skipping them leaves the others in
  // order.
  for (auto& info : described) {
    if (info) infos.push_back(std::move(*info));
  }
  return Outcome<std::vector<BackupInfo>>::ok(std::move(infos));
}

Outcome<std::string> read_backup(const AppHandle& app, const std::string& name) {
  // The name comes from the caller and is joined to the folder below, so it must be checked before
  // any path is built.
  if (!is_safe_backup_name(name)) return Outcome<std::string>::fail("bad backup name");
  auto folder = ensure_backups_dir(app);
  if (!folder) return Outcome<std::string>::fail(folder.error());
  auto text = read_valid_document(*folder / name);
  if (!text) return Outcome<std::string>::fail("backup is damaged");
  return Outcome<std::string>::ok(std::move(*text));
}

Status snapshot_now(const AppHandle& app, const std::string& label) {
  // Held until the function returns, so the read, the write and the pruning all happen under one
  // lock.
  const auto writing = hold_store_writes();
  auto dir = ensure_data_dir(app);
  if (!dir) return Status::fail(dir.error());
  auto text = read_valid_document(*dir / kMainFileName);
  // With no valid document there is nothing worth keeping, and this counts as success: no snapshot
  // is written and nothing is pruned.
  if (!text) return Status::ok();
  auto folder = ensure_backups_dir(app);
  if (!folder) return Status::fail(folder.error());
  const auto snapshot = *folder / snapshot_file_name(label, unix_now_secs());
  if (auto written = atomic_write(snapshot, *text); !written) return written;
  // The new snapshot is named as the one to keep, so it survives even if its name ranks behind
  // five others. Pruning comes after the write, so a failed write costs no older backup.
  prune_backups(*folder, snapshot);
  return Status::ok();
}

}  // namespace mossfern
