#pragma once
#include <filesystem>
#include <string_view>

#include "mossfern/outcome.hpp"

namespace mossfern {

// The temporary companion of a target: its extension replaced by "json.tmp".
std::filesystem::path temporary_path_for(const std::filesystem::path& target);

// Replaces the target with the bytes through its temporary companion (written and flushed, then
// renamed over the target), so the target holds its old content or the new one, never part of
// either. When the write or the move fails, the target is untouched and the temporary file may
// remain. The folder is not flushed: the rename may still be undone by a power cut.
Status replace_through_temporary(const std::filesystem::path& target, std::string_view bytes);

// Replaces the target with the bytes so that, even after a power cut, it holds either its
// old content or the new one: the temporary file is written and flushed, renamed over the
// target, and the folder is flushed. When the write or the move fails, the target is untouched
// and the temporary file may remain; a failed flush of the folder is reported as well,
// although the target then already holds the new bytes.
Status atomic_write(const std::filesystem::path& target, std::string_view bytes);

}  // namespace mossfern
