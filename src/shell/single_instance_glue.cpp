#include "single_instance_glue.hpp"

#include <glib-unix.h>
#include <unistd.h>

#include <climits>
#include <system_error>

#include "instance_claim.hpp"
#include "window_showing.hpp"

namespace mossfern::shell {

namespace {

// The primary's claim, served from the main loop: the watch wakes it for new connections and
// arriving bytes, the timer for the deadline of the connections still pending.
struct Watched {
  InstanceClaim claim;
  guint watch = 0;
  guint timer = 0;
  ~Watched() {
    if (watch) g_source_remove(watch);
    if (timer) g_source_remove(timer);
  }

  void serve() {
    claim.guard->handle_ready();
    if (timer) g_source_remove(timer);
    timer = 0;
    if (const auto wait = claim.guard->ms_until_deadline()) {
      timer = g_timeout_add(static_cast<guint>(*wait) + 1, on_deadline, this);
    }
  }

  static gboolean on_readable(gint, GIOCondition, gpointer data) {
    static_cast<Watched*>(data)->serve();
    return G_SOURCE_CONTINUE;
  }
  static gboolean on_deadline(gpointer data) {
    auto* self = static_cast<Watched*>(data);
    self->timer = 0;  // this source ends on return; serve() may start the next one
    self->serve();
    return G_SOURCE_REMOVE;
  }
};

std::string working_folder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// The data folder as the store will use it, created so that its lock can be taken before anything
// else touches it; none when it cannot be named or made (the store then fails on its own).
std::optional<std::filesystem::path> data_folder(const AppHandle& app) {
  if (app.paths == nullptr) return std::nullopt;
  auto folder = app.paths->app_data_dir();
  if (!folder) return std::nullopt;
  std::error_code ec;
  std::filesystem::create_directories(*folder, ec);
  if (ec) return std::nullopt;
  return *folder;
}

}  // namespace

Outcome<InstanceHold> hold_single_instance(const AppHandle& app, const std::vector<std::string>& args) {
  using Result = Outcome<InstanceHold>;
  auto folder = default_instance_folder();
  if (!folder) return Result::fail(folder.error());
  const AppHandle* handle = &app;
  auto claim = claim_instance(
      *folder, data_folder(app),
      [handle](std::vector<std::string> given, std::string cwd) { on_second_instance(*handle, given, cwd); },
      working_folder(), args);
  if (!claim) return Result::fail(claim.error());
  if (claim->role != InstanceRole::primary) return Result::ok(InstanceHold{false, nullptr});
  auto watched = std::make_shared<Watched>();
  watched->claim = std::move(claim).value();
  watched->watch = g_unix_fd_add(watched->claim.guard->watch_fd(), G_IO_IN, Watched::on_readable, watched.get());
  return Result::ok(InstanceHold{true, watched});
}

}  // namespace mossfern::shell
