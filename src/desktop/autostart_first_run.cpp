#include "autostart_first_run.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "mossfern/posix_io.hpp"

namespace mossfern {

void autostart_first_run(const AppHandle& app) {
  if (app.paths == nullptr || app.autostart == nullptr) return;
  Outcome<std::filesystem::path> folder = app.paths->app_data_dir();
  if (!folder) return;
  const std::filesystem::path marker = *folder / kAutostartMarkerName;

  std::error_code ec;
  const bool marker_present = std::filesystem::exists(marker, ec) && !ec;
  if (marker_present) {
    // Enabled: write it again so that a moved executable is picked up. Off (or unknown): the
    // user switched it off, which is theirs to decide.
    Outcome<bool> enabled = app.autostart->is_enabled();
    if (enabled && *enabled) (void)app.autostart->enable();
    return;
  }

  std::filesystem::create_directories(*folder, ec);
  if (!app.autostart->enable()) return;  // no marker: the next start tries again
  // Not through a link planted at the name: the marker is written where it is looked for.
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)write_all(fd, "1");
  ::close(fd);
}

}  // namespace mossfern
