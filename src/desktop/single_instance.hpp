#pragma once
// One copy of the program per user: a lock file and a local socket through which a second start
// hands over to the running one.
//
// Shell, while initialising its services (before any window or tray icon):
//   auto folder = default_instance_folder();   // failure -> fatal with folder.error()
//   SingleInstance guard(*folder, [&](auto args, auto cwd) { on_second_instance(app, args, cwd); });
//   auto role = guard.acquire(working_folder, argv_as_vector);
//   if (!role) -> fatal "error while running Mossfern" + role.error()
//   if (*role != InstanceRole::primary) -> run the exit clean-up and exit(0)
//   else watch guard.listen_fd() for input in the main loop (g_unix_fd_add / GIOChannel) and
//        call guard.handle_ready() whenever it is readable. Keep `guard` alive until exit.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mossfern/outcome.hpp"
#include "mossfern/identity.hpp"

namespace mossfern {

enum class InstanceRole {
  primary,       // this process holds the lock and listens for hand-overs
  handed_over,   // another copy runs and took the hand-over: exit 0
  not_answered,  // another copy holds the lock but never answered: exit 0 all the same
};

// Called with the second start's arguments (program path first) and working folder.
using HandOverCallback = std::function<void(std::vector<std::string> args, std::string working_folder)>;

// Attempts and spacing of the second start's search for the running copy, and its wait for the
// running copy to take the message.
struct HandOverLimits {
  int connect_attempts = 40;
  int connect_spacing_ms = 25;
  int taken_wait_ms = 10'000;
};

// The folder that holds the lock and the socket: $XDG_RUNTIME_DIR, or when unset a private folder
// "<tmp>/com.nimbrel.mossfern-<uid>" created with mode 0700 and checked to be a real folder owned
// by this user and closed to everyone else.
Outcome<std::filesystem::path> default_instance_folder();

// Creates (if missing) and checks a private folder as above.
Outcome<std::filesystem::path> private_instance_folder(const std::filesystem::path& folder);

class SingleInstance {
 public:
  SingleInstance(std::filesystem::path folder, HandOverCallback on_hand_over, HandOverLimits limits = {});
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock, or hands `args` and `working_folder` to the copy that holds it.
  Outcome<InstanceRole> acquire(const std::string& working_folder, const std::vector<std::string>& args);

  // The listening socket (primary only, else -1); readable when a second start connects.
  int listen_fd() const { return listen_fd_; }

  // Accepts every waiting connection, drops those of other users, reads each message and calls
  // the hand-over callback. Never blocks the main loop for long.
  void handle_ready();

  std::filesystem::path lock_path() const;
  std::filesystem::path socket_path() const;

 private:
  void serve_connection(int fd);

  std::filesystem::path folder_;
  HandOverCallback on_hand_over_;
  HandOverLimits limits_;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
};

}  // namespace mossfern
