#pragma once
// The paths the user picked in the shell's open and save dialogs during this run: the only
// places the page may read or write text files. Paths compare in canonical form, so "a/../b",
// a doubled slash or a link to the same file name the same place. Each picked place remembers
// which file stood there when it was picked (or last written by us), so that a file swapped in
// under the picked name afterwards is not taken for it.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace mossfern::shell {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct PickedFile {
  std::filesystem::path path;             // canonical, free of links when it was resolved
  std::optional<FileIdentity> identity;   // none: no regular file stood there (a new save target)
};

class AllowedPaths {
 public:
  void allow(const std::filesystem::path& picked);
  bool permits(const std::filesystem::path& requested) const { return find(requested).has_value(); }
  // The picked place that the requested path names, if any.
  std::optional<PickedFile> find(const std::filesystem::path& requested) const;
  // We replaced the file at a picked place: the new file is the picked one now.
  void replaced(const std::filesystem::path& canonical, FileIdentity identity);
  std::size_t size() const { return paths_.size(); }

 private:
  std::map<std::filesystem::path, std::optional<FileIdentity>> paths_;
};

// The canonical form used for the comparison; relative paths never match a picked one.
std::filesystem::path comparable_path(const std::filesystem::path& path);

}  // namespace mossfern::shell
