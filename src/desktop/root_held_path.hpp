#pragma once
// Whether a program may be started at everyone's login: only when no one but root can change it.
#include <filesystem>

namespace mossfern {

// True when the path is absolute and the file (a regular file) and every folder above it up to
// "/" belong to root, are no links, and are writable neither by their group nor by others.
bool held_by_root_alone(const std::filesystem::path& file);

}  // namespace mossfern
