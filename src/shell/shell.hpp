#pragma once
// The window shell: GTK's event loop, window "main" with its web view, the page's call router
// and the services registered by the program. One instance per process, main thread only.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "allowed_paths.hpp"
#include "app_context.hpp"
#include "call_router.hpp"
#include "event_hub.hpp"
#include "main_window.hpp"
#include "mossfern/app_handle.hpp"
#include "mossfern/command_call.hpp"
#include "posix_process_starter.hpp"
#include "shell_builder.hpp"
#include "xdg_path_service.hpp"

namespace mossfern::shell {

class Shell final : public ExitRequester, public WindowService {
 public:
  Shell(AppContext context, ShellOptions options, CommandHook commands, SetupHook setup);
  ~Shell() override;

  // Runs the event loop; ends the process with the requested exit code.
  [[noreturn]] void run();

  const AppContext& context() const { return context_; }
  const AppHandle& handle() const { return handle_; }
  AppHandle& handle() { return handle_; }
  CallRouter& router() { return router_; }
  EventHub& events() { return events_; }
  AllowedPaths& allowed_paths() { return allowed_paths_; }
  MainWindow* main() { return main_.get(); }
  WebKitWebContext* web_context() { return web_context_; }
  const ShellOptions& options() const { return options_; }

  // The exit clean-up, also for a second start that ends while the services start.
  void run_exit_cleanups();
  // Run at exit, in reverse order of adding (e.g. removing the tray icon).
  void add_exit_cleanup(std::function<void()> cleanup) { cleanups_.push_back(std::move(cleanup)); }
  // Keeps a service's state alive as long as the shell.
  void keep(std::shared_ptr<void> thing) { kept_.push_back(std::move(thing)); }

  // Hands an event to the page when it listens to it.
  void emit_to_page(std::string_view event, const Json& payload);

  bool request_exit(int code) override;
  Window* window(const std::string& label) override;

 private:
  static gboolean on_first_ready(gpointer self);
  void create_main_window();
  void report_first_call();
  void deliver_document(const PageCaller& caller, const std::string& name, Responder& responder);

  AppContext context_;
  ShellOptions options_;
  CommandHook commands_;
  SetupHook setup_;
  XdgPathService paths_;
  PosixProcessStarter processes_;
  AppHandle handle_;
  CallRouter router_;
  EventHub events_;
  AllowedPaths allowed_paths_;
  WebKitWebContext* web_context_ = nullptr;
  std::unique_ptr<MainWindow> main_;
  std::string bridge_token_;
  std::vector<std::function<void()>> cleanups_;
  std::vector<std::shared_ptr<void>> kept_;
  int exit_code_ = 0;
  bool set_up_ = false;
  bool first_call_reported_ = false;
};

}  // namespace mossfern::shell
