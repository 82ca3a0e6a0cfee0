/*
 * Replaces a file by durable write, rename and folder flush, in that order, stopping at the first
 * failure.
 */
#include "atomic_write.hpp"

#include "file_ops.hpp"

namespace mossfern {

std::filesystem::path temporary_path_for(const std::filesystem::path& target) {
  // "care.json" becomes "care.json.tmp" in the same folder, which keeps the rename within one
  // filesystem.
  return std::filesystem::path(target).replace_extension("json.tmp");
}

Status atomic_write(const std::filesystem::path& target, std::string_view bytes) {
  FileOps& ops = file_ops();
  const auto temporary = temporary_path_for(target);
  if (auto written = ops.write_durably(temporary, bytes); !written) return written;
  if (auto moved = ops.rename(temporary, target); !moved) return moved;
  return ops.sync_dir(target.parent_path());
}

}  // namespace mossfern
