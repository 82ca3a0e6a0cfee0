#pragma once
// One copy of the program per user: a lock file and a local socket through which a second start
// hands over to the running one. The running copy serves hand-overs without ever blocking its
// main loop: connections are read as their bytes arrive, each within one total deadline.
//
// Shell, while initialising its services (before any window or tray icon): see instance_claim.hpp,
// which adds the data folder's lock; then watch guard.watch_fd() for input in the main loop and
// call guard.handle_ready() whenever it is readable and whenever guard.ms_until_deadline() has
// passed. Keep the guard alive until exit.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "handover_message.hpp"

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
  // The running copy's one deadline for a whole connection, however its bytes trickle in.
  int serve_deadline_ms = 2'000;
};

// What one attempt to reach the running copy came to.
enum class HandOverReach {
  handed_over,   // it took the message
  not_answered,  // it is there but took nothing in time
  unreachable,   // no socket to connect to (yet)
};

// The folder that holds the lock and the socket: $XDG_RUNTIME_DIR when set (and absolute), else
// the private folder "com.nimbrel.mossfern/instance" in the user's own cache folder
// ($XDG_CACHE_HOME, else ~/.cache), never a folder that other users can write to or pre-create.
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

  // One attempt to hand over to the copy listening in this folder; never takes the lock.
  HandOverReach hand_over_once(const std::string& working_folder, const std::vector<std::string>& args);

  // The listening socket (primary only, else -1).
  int listen_fd() const { return listen_fd_; }
  // Readable when a second start connects or a pending connection has bytes (primary only).
  int watch_fd() const { return watch_fd_; }

  // Accepts every waiting connection (dropping those of other users), reads what the pending
  // ones have sent, answers and reports those that are complete, and drops those past their
  // deadline. Never waits.
  void handle_ready();

  // How long until the earliest pending connection's deadline; none when nothing is pending.
  std::optional<int> ms_until_deadline() const;

  std::filesystem::path lock_path() const;
  std::filesystem::path socket_path() const;

 private:
  struct Pending {
    int fd = -1;
    std::chrono::steady_clock::time_point deadline;
    std::string bytes;
    std::size_t total = 0;
    bool cut = false;
  };
  void accept_waiting();
  // False when the connection is finished with (complete, failed or too large).
  bool read_available(Pending& pending, std::vector<HandOverMessage>& complete);

  std::filesystem::path folder_;
  HandOverCallback on_hand_over_;
  HandOverLimits limits_;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
  int watch_fd_ = -1;
  std::vector<Pending> pending_;
};

}  // namespace mossfern
