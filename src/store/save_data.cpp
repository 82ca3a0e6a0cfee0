#include "atomic_write.hpp"
#include "backup_folder.hpp"
#include "backup_names.hpp"
#include "care_document.hpp"
#include "data_dir.hpp"
#include "file_ops.hpp"
#include "store_commands.hpp"

namespace mossfern {

Status save_data(const AppHandle& app, const std::string& json, const std::string& today) {
  auto dir = ensure_data_dir(app);
  if (!dir) return Status::fail(dir.error());
  if (!check_care_document(json)) return Status::fail("refusing to save: not valid Mossfern data");

  const auto main_file = *dir / kMainFileName;
  if (auto previous = read_valid_document(main_file)) {
    // The bytes just validated are the main file's: writing them is its copy. A failed copy
    // does not stop the save.
    (void)file_ops().write_durably(*dir / kPreviousCopyName, *previous);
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
