/*
 * Climbs from the file to the root folder and stops at the first level that someone besides root
 * could change.
 */
#include "root_held_path.hpp"

#include <sys/stat.h>

namespace mossfern {

bool held_by_root_alone(const std::filesystem::path& file) {
  if (!file.is_absolute()) return false;
  std::filesystem::path at = file.lexically_normal();
  for (bool leaf = true;; leaf = false) {
    struct stat info {};
    // lstat does not follow links, so a link fails the kind check below.
    if (::lstat(at.c_str(), &info) != 0) return false;
    const bool right_kind = leaf ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode);
    if (!right_kind || info.st_uid != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
    if (at == at.root_path()) return true;
    at = at.parent_path();
  }
}

}  // namespace mossfern
