#pragma once
// The per-user data folder on Linux desktops: $XDG_DATA_HOME when it is set and absolute,
// else $HOME/.local/share, followed by the application identifier.
#include <filesystem>
#include <optional>
#include <string>

#include "mossfern/app_handle.hpp"
#include "mossfern/identity.hpp"

namespace mossfern {

class XdgPathService final : public PathService {
 public:
  // Reads the environment at each call.
  XdgPathService() = default;
  Outcome<std::filesystem::path> app_data_dir() const override;
};

// The rule itself, on given environment values (absent = not set).
Outcome<std::filesystem::path> xdg_app_data_dir(const std::optional<std::string>& xdg_data_home,
                                                const std::optional<std::string>& home);

}  // namespace mossfern
