/*
 * Creates the store's folders on demand. The backups path is derived from the data path, so asking
 * for it creates the data folder first, and a failure at either step goes back to the caller as an
 * error text.
 */
#include "data_dir.hpp"

#include <system_error>

namespace mossfern {

Status create_folder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return Status::fail(ec.message());
  // Some libraries report no error for an existing non-folder.
  if (!std::filesystem::is_directory(dir, ec)) {
    // The message comes from a fixed code because ec can be clear here: finding something other
    // than a folder is not itself an error.
    return Status::fail(std::make_error_code(std::errc::not_a_directory).message());
  }
  return Status::ok();
}

Outcome<std::filesystem::path> ensure_data_dir(const AppHandle& app) {
  if (app.paths == nullptr) return Outcome<std::filesystem::path>::fail("no application data folder");
  auto dir = app.paths->app_data_dir();
  if (!dir) return dir;
  if (auto created = create_folder(*dir); !created) return Outcome<std::filesystem::path>::fail(created.error());
  return dir;
}

Outcome<std::filesystem::path> ensure_backups_dir(const AppHandle& app) {
  auto data = ensure_data_dir(app);
  if (!data) return data;
  auto backups = *data / kBackupsFolderName;
  if (auto created = create_folder(backups); !created) return Outcome<std::filesystem::path>::fail(created.error());
  return Outcome<std::filesystem::path>::ok(backups);
}

}  // namespace mossfern
