#include "atomic_write.hpp"
#include "backup_folder.hpp"
#include "backup_names.hpp"
#include "care_document.hpp"
#include "data_dir.hpp"
#include "file_ops.hpp"
#include "parallel_work.hpp"
#include "store_commands.hpp"
#include "store_lock.hpp"

namespace mossfern {

Status save_data(const AppHandle& app, const std::string& json, const std::string& today) {
  const auto writing = hold_store_writes();
  auto dir = ensure_data_dir(app);
  if (!dir) return Status::fail(dir.error());
  // The new text and the current main file are validated side by side: both are whole
  // documents, and the page waits for the answer.
  const auto main_file = *dir / kMainFileName;
  bool valid = false;
  std::optional<std::string> previous;
  run_in_parallel(2, [&](std::size_t i) {
    if (i == 0) valid = check_care_document(json).has_value();
    else previous = read_valid_document(main_file);
  });
  if (!valid) return Status::fail("refusing to save: not valid Mossfern data");

  if (previous) {
    // The bytes just validated are the main file's: writing them is its copy. It goes in under a
    // temporary name first, so a copy that fails (a full disk) leaves the last one whole; that
    // does not stop the save. The main file's write below flushes the folder for both.
    (void)replace_through_temporary(*dir / kPreviousCopyName, *previous);
  }

  if (auto written = atomic_write(main_file, json); !written) return written;

  if (parse_day_number(today)) {
    const auto backups = *dir / kBackupsFolderName;
    if (auto created = create_folder(backups); !created) return created;
    (void)atomic_write(backups / ("mossfern-" + today + ".json"), json);
    prune_backups(backups);
  }
  return Status::ok();
}

}  // namespace mossfern
