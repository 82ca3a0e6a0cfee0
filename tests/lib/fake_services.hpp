#pragma once
// Fakes of the shell's services and of the page's answer channel.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mossfern/app_handle.hpp"
#include "mossfern/command_call.hpp"

namespace mossfern::testing {

// A later answer of the same kind overwrites the earlier one, but both methods raise the shared
// count, so a double answer shows as 2.
class RecordingResponder final : public Responder {
 public:
  int answers = 0;
  std::optional<Json> resolved;
  std::optional<std::string> rejected;
  void resolve(const Json& value) override {
    ++answers;
    resolved = value;
  }
  void reject(const std::string& error) override {
    ++answers;
    rejected = error;
  }
};

class FakeExit final : public ExitRequester {
 public:
  bool deliverable = true;
  std::vector<int> codes;
  // The code is recorded even when the request is reported as undeliverable.
  bool request_exit(int code) override {
    codes.push_back(code);
    return deliverable;
  }
};

class FakeProcesses final : public ProcessStarter {
 public:
  std::optional<std::string> failure;  // every start fails so
  std::set<std::string> installed;     // when not empty: the others fail as not found
  std::vector<std::vector<std::string>> started;  // every attempt: program, then its arguments
  Status start_detached(const std::string& program, const std::vector<std::string>& args) override {
    std::vector<std::string> call{program};
    call.insert(call.end(), args.begin(), args.end());
    started.push_back(std::move(call));
    if (failure) return Status::fail(*failure);
    if (!installed.empty() && !installed.contains(program)) return Status::fail("No such file or directory");
    return Status::ok();
  }
};

}  // namespace mossfern::testing
