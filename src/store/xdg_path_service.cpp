#include "xdg_path_service.hpp"

#include <cstdlib>

namespace mossfern {
namespace {

std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

Outcome<std::filesystem::path> xdg_app_data_dir(const std::optional<std::string>& xdg_data_home,
                                                const std::optional<std::string>& home) {
  if (xdg_data_home && !xdg_data_home->empty() && std::filesystem::path(*xdg_data_home).is_absolute()) {
    return Outcome<std::filesystem::path>::ok(std::filesystem::path(*xdg_data_home) / kAppIdentifier);
  }
  if (home && !home->empty()) {
    return Outcome<std::filesystem::path>::ok(std::filesystem::path(*home) / ".local" / "share" / kAppIdentifier);
  }
  return Outcome<std::filesystem::path>::fail("the user's data folder is unknown: neither XDG_DATA_HOME nor HOME is set");
}

Outcome<std::filesystem::path> XdgPathService::app_data_dir() const {
  return xdg_app_data_dir(env("XDG_DATA_HOME"), env("HOME"));
}

}  // namespace mossfern
