// System notifications through the notification server on the session bus. The permission counts
// as granted while a server answers there; there is nothing to ask the user for. Every call to the
// server is asynchronous: a server that hangs leaves the page's call pending until the bus's
// timeout, never the window.
#include <gio/gio.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "call_args.hpp"
#include "shell_services.hpp"
#include "shell.hpp"

namespace mossfern::shell {

namespace {

constexpr const char* kServer = "org.freedesktop.Notifications";
constexpr const char* kServerPath = "/org/freedesktop/Notifications";

// One call on its way to the server; the answer (or the error's text) goes to `done`.
struct ServerCall {
  // Kept as a bare pointer until the call is sent, so it must point to lasting text such as a
  // literal.
  const char* method;
  GVariant* parameters;  // floating until sent
  const GVariantType* reply_type;
  std::function<void(GVariant* reply, const GError* error)> done;
};

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the ownership that on_bus released, so the call is freed when this function
  // returns.
  std::unique_ptr<ServerCall> call(static_cast<ServerCall*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  // The reply and the error are freed right after this, so the callback must copy what it wants to
  // keep.
  call->done(reply, error);
  if (reply) g_variant_unref(reply);
  if (error) g_error_free(error);
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ServerCall> call(static_cast<ServerCall*>(data));
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  if (!bus) {
    // The parameters were not handed to a call, so they are still floating; sinking and then
    // dropping the reference frees them.
    g_variant_unref(g_variant_ref_sink(call->parameters));
    call->done(nullptr, error);
    g_error_free(error);
    return;
  }
  // The fields are copied out first because call.release() is an argument of the same call below,
  // and the order in which arguments are evaluated is not fixed.
  const char* method = call->method;
  GVariant* parameters = call->parameters;
  const GVariantType* reply_type = call->reply_type;
  // Consumes the floating parameters and checks the answer against reply_type, so a reply of
  // another shape arrives as an error. The -1 selects the bus's default timeout.
  g_dbus_connection_call(bus, kServer, kServerPath, kServer, method, parameters, reply_type,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_reply, call.release());
  // The pending call holds its own reference to the connection.
  g_object_unref(bus);
}

void call_server(ServerCall call) {
  // The call moves to the heap because it must outlive this function; on_bus takes it over.
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, new ServerCall(std::move(call)));
}

void ask_server_answers(std::function<void(bool)> done) {
  // Only the arrival of a well-formed answer matters. Its four strings are ignored, and an error
  // of whatever kind counts as no server.
  call_server({"GetServerInformation", g_variant_new("()"), G_VARIANT_TYPE("(ssss)"),
               [done = std::move(done)](GVariant* reply, const GError*) { done(reply != nullptr); }});
}

GVariant* notify_parameters(const std::string& app_name, const std::string& title, const std::string& body) {
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "sender-pid", g_variant_new_int64(getpid()));
  // The zero means that no earlier notification is replaced, the empty string gives no icon, and
  // the null pointer makes an empty list of actions. The final -1 leaves the display time to the
  // server. Building the tuple also uses up the hints builder.
  return g_variant_new("(susssasa{sv}i)", app_name.c_str(), 0u, "", title.c_str(), body.c_str(), nullptr, &hints,
                       -1);
}

class NotificationService final : public ShellService {
 public:
  Status initialise(Shell& shell) override {
    auto& router = shell.router();
    router.add_operation("notification|is_permission_granted",
                         [](const Json&, const std::shared_ptr<Responder>& responder) {
                           // The captured shared pointer keeps the responder alive until the
                           // answer comes, long after the handler has returned.
                           ask_server_answers([responder](bool answers) { responder->resolve(answers); });
                         });
    // Requesting and querying the permission share this handler, as both come down to the same
    // probe, answered in words instead of a boolean.
    const auto state = [](const Json&, const std::shared_ptr<Responder>& responder) {
      ask_server_answers([responder](bool answers) { responder->resolve(answers ? "granted" : "denied"); });
    };
    router.add_operation("notification|request_permission", state);
    router.add_operation("notification|permission_state", state);
    const auto show = [&shell](const Json& args, const std::shared_ptr<Responder>& responder) {
      auto title = required_text(args, "title");
      if (!title) return responder->reject(title.error());
      auto body = optional_text(args, "body");
      if (!body) return responder->reject(body.error());
      // A missing body is sent as an empty string, while a failed body argument has already been
      // rejected above.
      call_server({"Notify", notify_parameters(shell.context().config.product_name, *title, body->value_or("")),
                   G_VARIANT_TYPE("(u)"), [responder](GVariant* reply, const GError* error) {
                     // The number the server returns for the notification is dropped; the caller
                     // only learns that it was accepted.
                     if (reply) return responder->resolve(nullptr);
                     responder->reject(error ? error->message : "notification not shown");
                   }});
    };
    router.add_operation("notification|notify", show);
    router.add_operation("notification|show", show);
    return Status::ok();
  }
};

}  // namespace

std::unique_ptr<ShellService> notification_service() { return std::make_unique<NotificationService>(); }

}  // namespace mossfern::shell
