/*
 * Loads the care document and, when the main file holds no valid one, rebuilds it from a backup.
 * The unusable file is set aside first, then the candidates are tried in order, and the first
 * valid one becomes the main file and is named in the result. If none is valid, the load still
 * succeeds, without recovered_from being set.
 */
#include <system_error>

#include "atomic_write.hpp"
#include "backup_folder.hpp"
#include "backup_names.hpp"
#include "care_document.hpp"
#include "data_dir.hpp"
#include "file_ops.hpp"
#include "store_commands.hpp"
#include "store_lock.hpp"
#include "unix_clock.hpp"

namespace mossfern {
namespace {

namespace fs = std::filesystem;

// Moves the unusable main file aside; when it cannot be moved, copies it there instead, so
// that rebuilding the main file never destroys the only copy of the damaged data.
std::optional<std::string> set_aside(const fs::path& dir, const fs::path& main_file) {
  std::error_code ec;
  (void)fs::status(main_file, ec);
  if (ec) return std::nullopt;  // nothing there
  const std::string name = "mossfern.corrupt-" + std::to_string(unix_now_secs()) + ".json";
  const fs::path target = dir / name;
  FileOps& ops = file_ops();
  if (ops.rename(main_file, target) || ops.copy_durably(main_file, target)) {
    (void)ops.sync_dir(dir);
    return name;
  }
  return std::nullopt;
}

std::vector<fs::path> recovery_candidates(const fs::path& dir) {
  // The order is the order of trial: the previous copy, then daily backups, then snapshots, each
  // group as its listing returns it.
  std::vector<fs::path> candidates{dir / kPreviousCopyName};
  const fs::path backups = dir / kBackupsFolderName;
  for (auto& daily : list_daily_backups(backups)) candidates.push_back(std::move(daily.path));
  for (auto& snapshot : list_snapshots(backups)) candidates.push_back(std::move(snapshot));
  return candidates;
}

}  // namespace

Outcome<LoadResult> load_data(const AppHandle& app) {
  // Lives until the function returns, so it spans the check, the setting aside and the rebuilding.
  const auto writing = hold_store_writes();
  auto dir = ensure_data_dir(app);
  if (!dir) return Outcome<LoadResult>::fail(dir.error());
  const fs::path main_file = *dir / kMainFileName;

  LoadResult result;
  if (auto text = read_valid_document(main_file)) {
    result.json = std::move(*text);
    return Outcome<LoadResult>::ok(std::move(result));
  }

  result.corrupt_saved_as = set_aside(*dir, main_file);
  for (const auto& candidate : recovery_candidates(*dir)) {
    auto text = read_valid_document(candidate);
    if (!text) continue;
    // A failed write ends the load instead of moving to the next candidate, so recovered text is
    // not returned unless it was written.
    if (auto written = atomic_write(main_file, *text); !written) return Outcome<LoadResult>::fail(written.error());
    result.json = std::move(*text);
    result.recovered_from = lossy_utf8(candidate.filename().native());
    break;
  }
  return Outcome<LoadResult>::ok(std::move(result));
}

}  // namespace mossfern
