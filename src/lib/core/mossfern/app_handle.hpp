#pragma once
// The application handle that the shell hands to native handlers: the platform services they
// use, each behind a narrow interface so that tests can pass fakes.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mossfern/outcome.hpp"

namespace mossfern {

// Where per-user application data lives (already followed by the identifier).
class PathService {
 public:
  virtual ~PathService() = default;
  virtual Outcome<std::filesystem::path> app_data_dir() const = 0;
};

// Asks the event loop to end the program; false when the request could not be delivered.
class ExitRequester {
 public:
  virtual ~ExitRequester() = default;
  virtual bool request_exit(int code) = 0;
};

// Starts a program detached (not waited for); fails with the system's message.
class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  virtual Status start_detached(const std::string& program, const std::vector<std::string>& args) = 0;
};

// One top-level window of the shell. Every operation may fail.
class Window {
 public:
  virtual ~Window() = default;
  virtual Outcome<bool> is_visible() = 0;
  virtual Status hide() = 0;
  virtual Status show() = 0;
  virtual Status unminimize() = 0;
  virtual Status set_focus() = 0;
  virtual Outcome<bool> is_always_on_top() = 0;
  virtual Status set_always_on_top(bool on) = 0;
};

// Look-up of windows by label ("main").
class WindowService {
 public:
  virtual ~WindowService() = default;
  virtual Window* window(const std::string& label) = 0;
};

// The start-at-login facility: enable, disable and is-enabled.
class AutostartFacility {
 public:
  virtual ~AutostartFacility() = default;
  virtual Status enable() = 0;
  virtual Status disable() = 0;
  virtual Outcome<bool> is_enabled() = 0;
};

struct AppHandle {
  PathService* paths = nullptr;
  ExitRequester* exit = nullptr;
  ProcessStarter* processes = nullptr;
  WindowService* windows = nullptr;
  AutostartFacility* autostart = nullptr;
};

}  // namespace mossfern
