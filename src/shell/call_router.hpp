#pragma once
// Routes every call the page makes through the injected bridge: the caller must be the
// compiled-in page in window "main"; prefixed names ("<service>|<operation>") go to the shell's
// own operations after the permission check, all other names to the program's commands.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "mossfern/command_call.hpp"
#include "mossfern/json.hpp"
#include "page_permissions.hpp"

namespace mossfern::shell {

// What the shell knows about the sender of a call, taken from the web view, not from the page.
struct PageCaller {
  std::string window_label;
  std::string page_uri;      // the web view's current address
  bool bridge_token_ok = false;  // the call carried this run's bridge token
};

using CommandHandler = std::function<bool(CommandCall)>;  // false: unknown name, unanswered
using ServiceOperation = std::function<void(const Json& args, const std::shared_ptr<Responder>&)>;

// "<service>|<operation>" names a shell service; anything else is a command name.
bool is_service_call(std::string_view name);

// Only this run's bridge script, in window "main", on the page's own origin.
bool is_trusted_caller(const PageCaller& caller);

class CallRouter {
 public:
  CallRouter(const PagePermissions& permissions, CommandHandler commands);

  void add_operation(std::string name, ServiceOperation operation);
  bool has_operation(std::string_view name) const;

  // Answers the responder exactly once, unless a command handler takes the call over.
  void route(const PageCaller& caller, std::string name, Json args,
             std::shared_ptr<Responder> responder) const;

 private:
  const PagePermissions& permissions_;
  CommandHandler commands_;
  std::map<std::string, ServiceOperation, std::less<>> operations_;
};

// "<operation> is not available in this shell"
std::string unavailable_message(std::string_view operation);

}  // namespace mossfern::shell
