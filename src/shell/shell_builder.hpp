#pragma once
// How a program assembles the window shell: its services in order, the command handler and the
// set-up step. Free of toolkit headers, so the start-up code needs none.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_context.hpp"
#include "mossfern/app_handle.hpp"
#include "mossfern/command_call.hpp"

namespace mossfern::shell {

class Shell;

// A service of the shell; initialised in registration order while the shell is built.
class ShellService {
 public:
  virtual ~ShellService() = default;
  virtual Status initialise(Shell& shell) = 0;
};

using CommandHook = std::function<bool(const AppHandle&, CommandCall)>;
using SetupHook = std::function<Status(Shell&)>;

struct ShellOptions {
  bool automation = false;  // the program was started with --automation
  std::vector<std::string> arguments;  // the command line, program path first
};

ShellOptions parse_shell_options(int argc, char** argv);

class ShellBuilder {
 public:
  ShellBuilder& service(std::unique_ptr<ShellService> service);
  ShellBuilder& command_handler(CommandHook hook);
  ShellBuilder& setup_hook(SetupHook hook);

  // Initialises the toolkit and the services in their order (a service may end the process:
  // a second start), then runs the event loop, which ends the process. Returns only when the
  // shell cannot be built.
  Status build_and_run(AppContext context, ShellOptions options);

 private:
  std::vector<std::unique_ptr<ShellService>> services_;
  CommandHook commands_;
  SetupHook setup_;
};

}  // namespace mossfern::shell
