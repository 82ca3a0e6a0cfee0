#include "allowed_paths.hpp"

#include <system_error>

namespace mossfern::shell {

std::filesystem::path comparable_path(const std::filesystem::path& path) {
  if (path.empty() || !path.is_absolute()) return {};
  std::error_code error;
  auto canonical = std::filesystem::weakly_canonical(path, error);
  if (error) return path.lexically_normal();
  return canonical;
}

void AllowedPaths::allow(const std::filesystem::path& picked) {
  auto key = comparable_path(picked);
  if (!key.empty()) paths_.insert(std::move(key));
}

bool AllowedPaths::permits(const std::filesystem::path& requested) const {
  const auto key = comparable_path(requested);
  return !key.empty() && paths_.count(key) > 0;
}

}  // namespace mossfern::shell
