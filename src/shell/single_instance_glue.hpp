#pragma once
// The single instance guard in the shell's main loop. Kept apart from the shell's own headers
// because the guard's header names the same constants as the configuration's.
#include <memory>
#include <string>
#include <vector>

#include "mossfern/app_handle.hpp"
#include "mossfern/outcome.hpp"

namespace mossfern::shell {

struct InstanceHold {
  bool primary = false;
  std::shared_ptr<void> guard;  // keeps the locks and the main-loop watch while alive
};

// Takes the data folder's lock and the instance lock, or hands over to the running copy that holds
// either. The primary copy's guard calls on_second_instance on `app` (which must outlive the
// hold) for every later start.
Outcome<InstanceHold> hold_single_instance(const AppHandle& app, const std::vector<std::string>& args);

}  // namespace mossfern::shell
