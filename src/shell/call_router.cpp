/*
 * Decides who answers a call from the page. route first turns away untrusted callers, then splits
 * on the name: one with a "|" goes to an operation stored by add_operation, any other to the
 * command handler. For service names the permission check comes before the lookup, so a refused
 * name gets the refusal whether or not its operation exists.
 */
#include "call_router.hpp"

#include <exception>
#include <utility>

#include "app_config.hpp"
#include "dispatch_command.hpp"
#include "page_origin.hpp"

namespace mossfern::shell {

bool is_service_call(std::string_view name) { return name.find('|') != std::string_view::npos; }

bool is_trusted_caller(const PageCaller& caller) {
  return caller.bridge_token_ok && caller.window_label == kMainWindowLabel && is_page_address(caller.page_uri);
}

std::string unavailable_message(std::string_view operation) {
  return std::string(operation) + " is not available in this shell";
}

// The permissions are held by reference and must outlive the router.
CallRouter::CallRouter(const PagePermissions& permissions, CommandHandler commands)
    : permissions_(permissions), commands_(std::move(commands)) {}

void CallRouter::add_operation(std::string name, ServiceOperation operation) {
  operations_.insert_or_assign(std::move(name), std::move(operation));
}

bool CallRouter::has_operation(std::string_view name) const { return operations_.find(name) != operations_.end(); }

void CallRouter::route(const PageCaller& caller, std::string name, Json args,
                       std::shared_ptr<Responder> responder) const {
  // Nothing but the program's own page may reach native code, commands included.
  if (!is_trusted_caller(caller)) {
    responder->reject(refusal_message(name));
    return;
  }
  if (args.is_null()) args = Json::object();

  if (!is_service_call(name)) {
    // Copied because name is moved into the call, while the error for an unknown command still
    // needs it.
    const std::string shown = name;
    if (!commands_(CommandCall{std::move(name), std::move(args), responder})) {
      responder->reject(command_not_found_message(shown));
    }
    return;
  }

  if (auto refused = check_page_call(permissions_, name, caller.window_label, true); !refused) {
    responder->reject(refused.error());
    return;
  }
  const auto found = operations_.find(name);
  if (found == operations_.end()) {
    responder->reject(unavailable_message(name));
    return;
  }
  if (!args.is_object()) {
    responder->reject("invalid args for " + name + ": expected an object");
    return;
  }
  // Operations may throw for bad arguments, and the throw becomes a rejection here. One that has
  // already answered must not throw, or a second answer would follow. Errors in callbacks that run
  // later do not pass through this block.
  try {
    found->second(args, responder);
  } catch (const std::exception& error) {
    responder->reject(name + " failed: " + error.what());
  }
}

}  // namespace mossfern::shell
