#pragma once
// The paths the user picked in the shell's open and save dialogs during this run: the only
// places the page may read or write text files. Paths compare in canonical form, so "a/../b",
// a doubled slash or a link to the same file name the same place.
#include <filesystem>
#include <set>
#include <string>

namespace mossfern::shell {

class AllowedPaths {
 public:
  void allow(const std::filesystem::path& picked);
  bool permits(const std::filesystem::path& requested) const;
  std::size_t size() const { return paths_.size(); }

 private:
  std::set<std::filesystem::path> paths_;
};

// The canonical form used for the comparison; relative paths never match a picked one.
std::filesystem::path comparable_path(const std::filesystem::path& path);

}  // namespace mossfern::shell
