#pragma once
#include <filesystem>

#include "mossfern/app_handle.hpp"
#include "mossfern/outcome.hpp"

namespace mossfern {

inline constexpr const char* kMainFileName = "mossfern.json";
inline constexpr const char* kPreviousCopyName = "mossfern.json.bak";
inline constexpr const char* kBackupsFolderName = "backups";

// The data folder from the shell's path service, created with its parents when missing.
Outcome<std::filesystem::path> ensure_data_dir(const AppHandle& app);

// The "backups" folder inside the data folder, both created when missing.
Outcome<std::filesystem::path> ensure_backups_dir(const AppHandle& app);

// Creates a folder with every missing parent; an existing folder is no error.
Status create_folder(const std::filesystem::path& dir);

}  // namespace mossfern
