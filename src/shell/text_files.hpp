#pragma once
// Text file access for the page, limited to the paths of AllowedPaths.
#include <string>

#include "allowed_paths.hpp"
#include "mossfern/outcome.hpp"

namespace mossfern::shell {

std::string forbidden_path_message(const std::string& path);

// The file's bytes as UTF-8 text; fails for a path not picked, a missing file or text that is
// not valid UTF-8 (which could not travel to the page unchanged).
Outcome<std::string> read_allowed_text_file(const AllowedPaths& allowed, const std::string& path);

// Replaces the file's content (creating it) with the text, written beside it under a temporary
// name of its own and then renamed over it, so a failed write never leaves half a file and no
// other file is touched. An existing file keeps its permission bits.
Status write_allowed_text_file(const AllowedPaths& allowed, const std::string& path, const std::string& contents);

bool is_valid_utf8(const std::string& text);

}  // namespace mossfern::shell
