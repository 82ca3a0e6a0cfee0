/*
 * Registers the page's event calls with the router. event|listen answers with an id, which
 * event|unlisten needs together with the same event name; the emit calls pass a payload on to the
 * shell. Bad arguments are rejected directly through the responder, not thrown.
 */
#include "call_args.hpp"
#include "shell_services.hpp"
#include "shell.hpp"

namespace mossfern::shell {

void register_event_operations(Shell& shell) {
  auto& router = shell.router();
  router.add_operation("event|listen", [&shell](const Json& args, const std::shared_ptr<Responder>& responder) {
    auto event = required_text(args, "event");
    if (!event) return responder->reject(event.error());
    if (!is_valid_event_name(*event)) return responder->reject("invalid event name: " + *event);
    responder->resolve(shell.events().listen(*event));
  });
  router.add_operation("event|unlisten", [&shell](const Json& args, const std::shared_ptr<Responder>& responder) {
    auto event = required_text(args, "event");
    if (!event) return responder->reject(event.error());
    const auto id = args.find("id");
    // Integers without a minus sign parse as unsigned, so -1, 1.5 and "1" are all refused.
    if (id == args.end() || !id->is_number_unsigned()) return responder->reject("key id must be a listener id");
    // The result is dropped: an unknown or already removed listener also resolves with null.
    shell.events().unlisten(*event, id->get<std::uint64_t>());
    responder->resolve(nullptr);
  });
  const auto emit = [&shell](const Json& args, const std::shared_ptr<Responder>& responder) {
    auto event = required_text(args, "event");
    if (!event) return responder->reject(event.error());
    if (!is_valid_event_name(*event)) return responder->reject("invalid event name: " + *event);
    // Handed on by reference: the page's payload is never copied.
    static const Json kNoPayload;
    const auto payload = args.find("payload");
    // An absent payload goes out as null. Both branches are const lvalues, which is what lets the
    // choice yield a reference.
    shell.emit_to_page(*event, payload == args.end() ? kNoPayload : *payload);
    responder->resolve(nullptr);
  };
  router.add_operation("event|emit", emit);
  // Both names share one handler, which reads only event and payload.
  router.add_operation("event|emit_to", emit);
}

}  // namespace mossfern::shell
