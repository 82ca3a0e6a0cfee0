#include "single_instance_glue.hpp"

#include <glib-unix.h>
#include <unistd.h>

#include <climits>

#include "single_instance.hpp"
#include "window_showing.hpp"

namespace mossfern::shell {

namespace {

struct Watched {
  std::unique_ptr<SingleInstance> guard;
  guint source = 0;
  ~Watched() {
    if (source) g_source_remove(source);
  }
};

gboolean on_readable(gint, GIOCondition, gpointer data) {
  static_cast<SingleInstance*>(data)->handle_ready();
  return G_SOURCE_CONTINUE;
}

std::string working_folder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

}  // namespace

Outcome<InstanceHold> hold_single_instance(const AppHandle& app, const std::vector<std::string>& args) {
  using Result = Outcome<InstanceHold>;
  auto folder = default_instance_folder();
  if (!folder) return Result::fail(folder.error());
  auto watched = std::make_shared<Watched>();
  const AppHandle* handle = &app;
  watched->guard = std::make_unique<SingleInstance>(
      *folder, [handle](std::vector<std::string> given, std::string cwd) { on_second_instance(*handle, given, cwd); });
  auto role = watched->guard->acquire(working_folder(), args);
  if (!role) return Result::fail(role.error());
  if (*role != InstanceRole::primary) return Result::ok(InstanceHold{false, nullptr});
  watched->source = g_unix_fd_add(watched->guard->listen_fd(), G_IO_IN, on_readable, watched->guard.get());
  return Result::ok(InstanceHold{true, watched});
}

}  // namespace mossfern::shell
