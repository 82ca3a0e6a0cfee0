#pragma once
// The desktop logic's pieces in the shell: the single instance guard and the start-at-login
// facility as services, and the set-up step with the GTK tray and the page flusher.
#include <memory>

#include "shell_builder.hpp"

namespace mossfern::shell {

class Shell;

// A second start hands over and ends here with exit code 0, before any window exists.
std::unique_ptr<ShellService> single_instance_service();
// XDG autostart, put into the application handle for the set-up step and the tray.
std::unique_ptr<ShellService> autostart_service();

// Start at login at the first run, then the tray menu and icon ("app icon" is fatal).
Status setup_desktop_in(Shell& shell);

}  // namespace mossfern::shell
