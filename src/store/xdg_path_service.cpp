/*
 * Works out the per-user data folder as a path, without creating it. app_data_dir gathers the
 * inputs from the environment and the account database, and xdg_app_data_dir applies the rule to
 * them without touching the system.
 */
#include "xdg_path_service.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace mossfern {
namespace {

std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// The account's home folder, for a session that does not set HOME.
std::optional<std::string> account_home() {
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // A return of 0 with found still null means that the user has no entry.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr || found->pw_dir == nullptr) {
    return std::nullopt;
  }
  // pw_dir points into buffer, so the text is copied before the buffer goes.
  return std::string(found->pw_dir);
}

}  // namespace

Outcome<std::filesystem::path> xdg_app_data_dir(const std::optional<std::string>& xdg_data_home,
                                                const std::optional<std::string>& home) {
  // A relative XDG_DATA_HOME counts as not set: "data" with HOME "/home/a" gives
  // "/home/a/.local/share" plus the identifier.
  if (xdg_data_home && !xdg_data_home->empty() && std::filesystem::path(*xdg_data_home).is_absolute()) {
    return Outcome<std::filesystem::path>::ok(std::filesystem::path(*xdg_data_home) / kAppIdentifier);
  }
  if (home && !home->empty()) {
    return Outcome<std::filesystem::path>::ok(std::filesystem::path(*home) / ".local" / "share" / kAppIdentifier);
  }
  return Outcome<std::filesystem::path>::fail("the user's data folder is unknown: neither XDG_DATA_HOME nor HOME is set");
}

Outcome<std::filesystem::path> XdgPathService::app_data_dir() const {
  auto home = env("HOME");
  // An empty HOME is treated like a missing one.
  if (!home || home->empty()) home = account_home();
  return xdg_app_data_dir(env("XDG_DATA_HOME"), home);
}

}  // namespace mossfern
