/*
 * Connects the single instance guard, autostart and the tray to a Shell. Objects that must outlive
 * these functions are handed to shell.keep, because the application handle, the tray and the exit
 * clean-up refer to them by raw pointer.
 */
#include "desktop_services.hpp"
#include "shell.hpp"

#include <cstdlib>
#include <cstdio>

#include "fatal.hpp"
#include "session_tray.hpp"
#include "single_instance_glue.hpp"
#include "tray_menu.hpp"
#include "webkit_page_flusher.hpp"
#include "xdg_autostart.hpp"

namespace mossfern::shell {

namespace {

class SingleInstanceService final : public ShellService {
 public:
  Status initialise(Shell& shell) override {
    auto hold = hold_single_instance(shell.handle(), shell.options().arguments);
    if (!hold) return Status::fail(hold.error());
    if (!hold->primary) {
      // std::exit does not unwind the stack, so the registered clean-ups are run by hand first.
      shell.run_exit_cleanups();
      std::fflush(nullptr);
      std::exit(0);
    }
    shell.keep(hold->guard);
    return Status::ok();
  }
};

class AutostartService final : public ShellService {
 public:
  Status initialise(Shell& shell) override {
    auto facility = std::make_shared<XdgAutostart>(XdgAutostart::from_environment());
    shell.handle().autostart = facility.get();
    shell.keep(facility);
    return Status::ok();
  }
};

// Members are destroyed in reverse order, so the tray goes before the flusher and platform it
// points to.
struct DesktopState {
  SessionTray platform;
  std::unique_ptr<WebKitPageFlusher> flusher;
  DesktopTray tray;
  IconImage icon;
};

}  // namespace

std::unique_ptr<ShellService> single_instance_service() { return std::make_unique<SingleInstanceService>(); }
std::unique_ptr<ShellService> autostart_service() { return std::make_unique<AutostartService>(); }

Status setup_desktop_in(Shell& shell) {
  auto state = std::make_shared<DesktopState>();
  // Without a main window the flusher stays null, and the tray is given that null pointer.
  if (shell.main()) state->flusher = std::make_unique<WebKitPageFlusher>(shell.main()->web_view());
  state->tray = DesktopTray{shell.handle(), &state->platform, state->flusher.get()};
  const IconImage* icon = nullptr;
  if (const auto& image = shell.context().default_window_icon) {
    state->icon = IconImage{static_cast<int>(image->width), static_cast<int>(image->height), image->rgba};
    icon = &state->icon;
  }
  // Kept before the set-up, so the pointers into the state stay valid after this function returns.
  shell.keep(state);
  auto status = setup_desktop(state->tray, icon);
  // Only the missing icon stops the program; any other failure is returned, with the icon clean-up
  // still registered.
  if (!status && status.error() == kMissingIconError) fatal_stop(kMissingIconError);
  SessionTray* platform = &state->platform;
  shell.add_exit_cleanup([platform] { platform->remove_icon(); });
  return status;
}

}  // namespace mossfern::shell
