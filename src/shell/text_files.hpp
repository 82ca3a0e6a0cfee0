#pragma once
// Text file access for the page, limited to the paths of AllowedPaths.
#include <cstddef>
#include <string>

#include "allowed_paths.hpp"
#include "mossfern/outcome.hpp"

namespace mossfern::shell {

std::string forbidden_path_message(const std::string& path);

inline constexpr std::size_t kMaxTextFileBytes = std::size_t{64} << 20;

// The file's bytes as UTF-8 text. Fails for a path not picked, a missing file, anything but a
// regular file (a pipe or a device is refused without waiting on it), a file swapped in under
// the picked name since it was picked, more than 64 MiB, or text that is not valid UTF-8 (which
// could not travel to the page unchanged). The file is opened at the picked place without
// following any link, whatever link the requested path went through.
Outcome<std::string> read_allowed_text_file(const AllowedPaths& allowed, const std::string& path);

// Replaces the file's content (creating it) with the text, written beside it under a temporary
// name of its own and then renamed over it, so a failed write never leaves half a file and no
// other file is touched. The picked place is written, never a link in its stead. An existing
// file keeps its owner, group and permission bits, less the set-user, set-group and sticky bits.
// Only a regular file is replaced: a pipe, a device, a socket or a folder at the picked place is
// refused and stays as it is.
Status write_allowed_text_file(AllowedPaths& allowed, const std::string& path, const std::string& contents);

bool is_valid_utf8(const std::string& text);

}  // namespace mossfern::shell
