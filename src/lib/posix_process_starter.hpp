#pragma once
// Starts programs detached on POSIX systems: the child inherits standard streams, environment
// and working folder, but no other descriptor; it is never waited for by the caller and never
// left a zombie.
#include <string>
#include <vector>

#include "mossfern/app_handle.hpp"

namespace mossfern {

class PosixProcessStarter final : public ProcessStarter {
 public:
  // Fails with the system's message when the program cannot be started (e.g. not found).
  Status start_detached(const std::string& program, const std::vector<std::string>& args) override;
};

}  // namespace mossfern
