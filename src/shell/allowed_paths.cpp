/*
 * Keeps the picked places in a map from canonical path to the identity of the file found there, or
 * none. Storing and looking up both go through comparable_path, so two spellings of one place meet
 * at the same key. After a write, replaced puts in the new file's identity; without it the entry
 * would still name the old file.
 */
#include "allowed_paths.hpp"

#include <sys/stat.h>

#include <system_error>

namespace mossfern::shell {

std::filesystem::path comparable_path(const std::filesystem::path& path) {
  if (path.empty() || !path.is_absolute()) return {};
  std::error_code error;
  // weakly_canonical resolves the part that exists and normalises the rest, so a save target not
  // yet created still gets a key.
  auto canonical = std::filesystem::weakly_canonical(path, error);
  if (error) return path.lexically_normal();
  return canonical;
}

void AllowedPaths::allow(const std::filesystem::path& picked) {
  auto key = comparable_path(picked);
  if (key.empty()) return;
  std::optional<FileIdentity> identity;
  struct stat info {};
  if (::lstat(key.c_str(), &info) == 0 && S_ISREG(info.st_mode)) identity = FileIdentity{info.st_dev, info.st_ino};
  paths_.insert_or_assign(std::move(key), identity);
}

std::optional<PickedFile> AllowedPaths::find(const std::filesystem::path& requested) const {
  auto key = comparable_path(requested);
  if (key.empty()) return std::nullopt;
  const auto found = paths_.find(key);
  if (found == paths_.end()) return std::nullopt;
  return PickedFile{found->first, found->second};
}

// Expects the path as find returned it; an unknown path is ignored, never added.
void AllowedPaths::replaced(const std::filesystem::path& canonical, FileIdentity identity) {
  const auto found = paths_.find(canonical);
  if (found != paths_.end()) found->second = identity;
}

}  // namespace mossfern::shell
