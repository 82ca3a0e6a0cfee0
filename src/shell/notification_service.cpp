// System notifications through libnotify on the session bus. The permission counts as granted
// while a notification server answers there; there is nothing to ask the user for.
#include <libnotify/notify.h>

#include "call_args.hpp"
#include "shell_services.hpp"
#include "shell.hpp"

namespace mossfern::shell {

namespace {

bool server_answers() {
  char* name = nullptr;
  const gboolean answered = notify_get_server_info(&name, nullptr, nullptr, nullptr);
  g_free(name);
  return answered;
}

class NotificationService final : public ShellService {
 public:
  Status initialise(Shell& shell) override {
    if (!notify_is_initted() && !notify_init(shell.context().config.product_name.c_str())) {
      return Status::fail("notifications cannot be initialised");
    }
    auto& router = shell.router();
    router.add_operation("notification|is_permission_granted",
                         [](const Json&, const std::shared_ptr<Responder>& responder) {
                           responder->resolve(server_answers());
                         });
    const auto state = [](const Json&, const std::shared_ptr<Responder>& responder) {
      responder->resolve(server_answers() ? "granted" : "denied");
    };
    router.add_operation("notification|request_permission", state);
    router.add_operation("notification|permission_state", state);
    const auto show = [&shell](const Json& args, const std::shared_ptr<Responder>& responder) {
      auto title = required_text(args, "title");
      if (!title) return responder->reject(title.error());
      auto body = optional_text(args, "body");
      if (!body) return responder->reject(body.error());
      NotifyNotification* note =
          notify_notification_new(title->c_str(), body->value_or("").c_str(), nullptr);
      notify_notification_set_app_name(note, shell.context().config.product_name.c_str());
      GError* error = nullptr;
      const gboolean shown = notify_notification_show(note, &error);
      g_object_unref(note);
      if (!shown) {
        const std::string message = error ? error->message : "notification not shown";
        if (error) g_error_free(error);
        return responder->reject(message);
      }
      responder->resolve(nullptr);
    };
    router.add_operation("notification|notify", show);
    router.add_operation("notification|show", show);
    shell.add_exit_cleanup([] { notify_uninit(); });
    return Status::ok();
  }
};

}  // namespace

std::unique_ptr<ShellService> notification_service() { return std::make_unique<NotificationService>(); }

}  // namespace mossfern::shell
