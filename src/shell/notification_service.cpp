// System notifications through the notification server on the session bus. The permission counts
// as granted while a server answers there; there is nothing to ask the user for. Every call to the
// server is asynchronous: a server that hangs leaves the page's call pending until the bus's
// timeout, never the window. Bodies are notes as the user typed them, never markup.
#include <gio/gio.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "call_args.hpp"
#include "notification_text.hpp"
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

// Whether the server reads bodies as markup, asked of it once. The question goes out with the
// first permission check or notification; the page always checks the permission before it shows
// anything, and the server answers in order, so the answer is in before the first body is sent.
// Until it is (or when asking failed, which is asked again next time) bodies are escaped: a note
// that shows "&amp;" is better than one whose markup the server acts on.
class BodyMarkup : public std::enable_shared_from_this<BodyMarkup> {
 public:
  void ask() {
    if (known_ || asking_) return;
    asking_ = true;
    call_server({"GetCapabilities", g_variant_new("()"), G_VARIANT_TYPE("(as)"),
                 [self = shared_from_this()](GVariant* reply, const GError*) {
                   self->asking_ = false;
                   if (reply) self->known_ = reads_body_as_markup(capabilities_of(reply));
                 }});
  }
  std::string body_to_send(const std::string& body) const {
    return known_.value_or(true) ? escape_body_markup(body) : body;
  }

 private:
  static std::vector<std::string> capabilities_of(GVariant* reply) {
    std::vector<std::string> capabilities;
    GVariantIter* items = nullptr;
    const char* item = nullptr;
    g_variant_get(reply, "(as)", &items);
    while (g_variant_iter_next(items, "&s", &item)) capabilities.emplace_back(item);
    g_variant_iter_free(items);
    return capabilities;
  }

  std::optional<bool> known_;
  bool asking_ = false;
};

void ask_server_answers(BodyMarkup& markup, std::function<void(bool)> done) {
  markup.ask();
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
    auto markup = std::make_shared<BodyMarkup>();
    router.add_operation("notification|is_permission_granted",
                         [markup](const Json&, const std::shared_ptr<Responder>& responder) {
                           ask_server_answers(*markup, [responder](bool answers) { responder->resolve(answers); });
                         });
    const auto state = [markup](const Json&, const std::shared_ptr<Responder>& responder) {
      ask_server_answers(*markup, [responder](bool answers) { responder->resolve(answers ? "granted" : "denied"); });
    };
    router.add_operation("notification|request_permission", state);
    router.add_operation("notification|permission_state", state);
    const auto show = [&shell, markup](const Json& args, const std::shared_ptr<Responder>& responder) {
      auto title = required_text(args, "title");
      if (!title) return responder->reject(title.error());
      auto body = optional_text(args, "body");
      if (!body) return responder->reject(body.error());
      markup->ask();
      const std::string sent = markup->body_to_send(body->value_or(""));
      call_server({"Notify", notify_parameters(shell.context().config.product_name, *title, sent),
                   G_VARIANT_TYPE("(u)"), [responder](GVariant* reply, const GError* error) {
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
