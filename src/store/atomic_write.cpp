/*
 * Replaces a file by writing a sibling, renaming it over the target and flushing the folder,
 * stopping at the first failure.
 */
#include "atomic_write.hpp"

#include "file_ops.hpp"

namespace mossfern {

// "a.json" and "a.bak" both map to "a.json.tmp", so such targets must not be written at once.
std::filesystem::path temporary_path_for(const std::filesystem::path& target) {
  return std::filesystem::path(target).replace_extension("json.tmp");
}

Status replace_through_temporary(const std::filesystem::path& target, std::string_view bytes) {
  FileOps& ops = file_ops();
  const auto temporary = temporary_path_for(target);
  if (auto written = ops.write_durably(temporary, bytes); !written) return written;
  return ops.rename(temporary, target);
}

Status atomic_write(const std::filesystem::path& target, std::string_view bytes) {
  if (auto replaced = replace_through_temporary(target, bytes); !replaced) return replaced;
  return file_ops().sync_dir(target.parent_path());
}

}  // namespace mossfern
