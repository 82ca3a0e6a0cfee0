/*
 * Builds the window shell, runs its event loop and ends the process with the requested exit code.
 * ShellBuilder collects services and hooks, brings up GTK, creates the Shell and initialises the
 * services; run then enters the loop, which creates the main window and calls the set-up hook.
 * Page calls go to router_, except document reads, which deliver_document answers by script. After
 * request_exit the clean-ups run and the process ends without destroying the Shell.
 */
#include "shell.hpp"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "dispatch_command.hpp"
#include "display_backend.hpp"
#include "fatal.hpp"
#include "page_origin.hpp"
#include "page_respawn.hpp"
#include "page_view.hpp"
#include "shell_services.hpp"
#include "store_commands.hpp"
#include "web_context.hpp"

namespace mossfern::shell {

ShellOptions parse_shell_options(int argc, char** argv) {
  ShellOptions options;
  for (int i = 0; i < argc; ++i) {
    if (argv[i]) options.arguments.emplace_back(argv[i]);
  }
  // The program path at index 0 is kept as an argument but not searched for the switch. The match
  // is exact: "app --automation" sets the flag and still yields two arguments, while
  // "--automation=1" leaves it off.
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  }
  return options;
}

ShellBuilder& ShellBuilder::service(std::unique_ptr<ShellService> service) {
  services_.push_back(std::move(service));
  return *this;
}

ShellBuilder& ShellBuilder::command_handler(CommandHook hook) {
  commands_ = std::move(hook);
  return *this;
}

ShellBuilder& ShellBuilder::setup_hook(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Status ShellBuilder::build_and_run(AppContext context, ShellOptions options) {
  // WebKit's sandbox cannot start for the superuser; only then is it switched off.
  if (geteuid() == 0) setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
  // GDK settles on a backend while gtk_init_check opens the display, so a preference has to be
  // stated before that call.
  prefer_x11_backend();
  if (!gtk_init_check(nullptr, nullptr)) return Status::fail("cannot open the display");
  report_display_limits(gdk_display_get_default());
  auto shell = std::make_unique<Shell>(std::move(context), options, std::move(commands_), std::move(setup_));
  for (auto& service : services_) {
    if (auto status = service->initialise(*shell); !status) return status;
  }
  // The service objects are gone before the loop starts, so callbacks they registered must not
  // point back into them; lasting state goes to Shell::keep.
  services_.clear();
  shell->run();
}

Shell::Shell(AppContext context, ShellOptions options, CommandHook commands, SetupHook setup)
    : context_(std::move(context)),
      options_(options),
      commands_(std::move(commands)),
      setup_(std::move(setup)),
      router_(context_.permissions,
              [this](CommandCall call) { return commands_ ? commands_(handle_, std::move(call)) : false; }),
      bridge_token_(new_bridge_token()) {
  handle_.paths = &paths_;
  handle_.exit = this;
  handle_.processes = &processes_;
  handle_.windows = this;
  register_window_operations(*this);
  register_event_operations(*this);
}

Shell::~Shell() {
  // The window goes first, because its web view was created from the context released next. That
  // context is null if no window was ever created.
  main_.reset();
  if (web_context_) g_object_unref(web_context_);
}

bool Shell::request_exit(int code) {
  exit_code_ = code;
  // Queued: the loop ends once the running handler has returned.
  g_idle_add(
      [](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
  return true;
}

Window* Shell::window(const std::string& label) {
  return label == kMainWindowLabel ? static_cast<Window*>(main_.get()) : nullptr;
}

void Shell::emit_to_page(std::string_view event, const Json& payload) {
  // Without a window or a listener the event is dropped, not kept for later.
  if (!main_ || !events_.has_listener(event)) return;
  const auto script = event_dispatch_script(event, payload);
  webkit_web_view_evaluate_javascript(main_->web_view(), script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

// For the start-up benchmark only: with MOSSFERN_REPORT_FIRST_CALL set, the wall-clock time of
// the page's first call goes to standard error once.
void Shell::report_first_call() {
  if (first_call_reported_) return;
  first_call_reported_ = true;
  if (!g_getenv("MOSSFERN_REPORT_FIRST_CALL")) return;
  // g_get_real_time counts microseconds: 1700000000123456 is printed as 1700000000123.
  std::fprintf(stderr, "first-call-unix-ms: %lld\n", static_cast<long long>(g_get_real_time() / 1000));
  std::fflush(stderr);
}

// The page's document read (bridge_protocol.hpp): the same caller check and store work as a
// load_data call, the answer handed to the page by script.
void Shell::deliver_document(const PageCaller& caller, const std::string& name, Responder& responder) {
  if (name != "load_data") {
    responder.reject("malformed shell call");
    return;
  }
  if (!is_trusted_caller(caller) || !main_) {
    responder.reject(refusal_message(name));
    return;
  }
  // Each piece runs in the page as soon as the store hands it over, in the order handed over.
  class ScriptDelivery final : public LoadAnswerSink {
   public:
    explicit ScriptDelivery(WebKitWebView* view) : view_(view) {}
    void events_slice(std::string_view ascii_array) override {
      // The first slice is marked as such, and the final count goes with the answer: three slices
      // are sent with true, false, false, then answer passes 3.
      run(events_slice_script(ascii_array, slices_ == 0));
      ++slices_;
    }
    void answer(std::string_view ascii_answer, bool sliced) override {
      run(sliced ? sliced_document_delivery_script(ascii_answer, slices_) : document_delivery_script(ascii_answer));
    }

   private:
    void run(const std::string& script) {
      webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                          nullptr, nullptr, nullptr);
    }
    WebKitWebView* view_;
    std::size_t slices_ = 0;
  } delivery(main_->web_view());
  if (auto delivered = deliver_load_data(handle_, delivery); !delivered) {
    responder.reject(delivered.error());
    return;
  }
  responder.resolve(Json(nullptr));
}

void Shell::create_main_window() {
  const WindowDefinition* definition = find_window(context_.config, kMainWindowLabel);
  if (!definition) fatal_stop("set-up failed: no window \"main\" in the configuration");

  // main_ is still null at this point; the callback reads it at each call, so it finds the view
  // once the window exists.
  web_context_ = create_web_context(
      context_, WebContextOptions{options_.automation, context_.config.product_name, context_.config.version,
                                  [this]() -> WebKitWebView* { return main_ ? main_->web_view() : nullptr; }});
  const std::string start = page_address(definition->url);
  WebKitWebView* view = create_page_view(
      web_context_,
      PageViewOptions{definition->label, bridge_token_, options_.automation,
                      [this](const PageCaller& caller, BridgeMessage message, std::shared_ptr<Responder> responder) {
                        report_first_call();
                        if (message.deliver) {
                          deliver_document(caller, message.name, *responder);
                          return;
                        }
                        router_.route(caller, std::move(message.name), std::move(message.args),
                                      std::move(responder));
                      },
                      start});
  main_ = std::make_unique<MainWindow>(*definition, view, context_.default_window_icon);
  main_->on_moved([this](int x, int y) {
    emit_to_page(kWindowMovedEvent, physical_position(x, y, main_->scale_factor()));
  });
  keep_page_alive(*main_, PageRespawnOptions{start, [this] { request_exit(0); }});
  // Loaded last: a document read that arrived before main_ was set would be refused by
  // deliver_document.
  webkit_web_view_load_uri(view, start.c_str());
}

gboolean Shell::on_first_ready(gpointer data) {
  auto* self = static_cast<Shell*>(data);
  // The window comes first so that the hook can reach it through Shell::main.
  self->create_main_window();
  if (self->setup_) {
    if (auto status = self->setup_(*self); !status) fatal_stop("set-up failed: " + status.error());
  }
  self->set_up_ = true;
  return G_SOURCE_REMOVE;
}

void Shell::run_exit_cleanups() {
  // Taking the list out first keeps a second call from running anything twice, and lets a clean-up
  // add another without disturbing this loop. Added as A, B, they run as B, A.
  auto cleanups = std::move(cleanups_);
  cleanups_.clear();
  for (auto it = cleanups.rbegin(); it != cleanups.rend(); ++it) (*it)();
  if (main_) main_->hide();
}

void Shell::run() {
  // High priority puts the set-up ahead of default-priority sources already waiting when the loop
  // starts.
  g_idle_add_full(G_PRIORITY_HIGH, on_first_ready, this, nullptr);
  gtk_main();
  run_exit_cleanups();
  // _exit skips destructors, atexit handlers and stdio's own flush, so buffered output has to be
  // written here.
  std::fflush(stdout);
  std::fflush(stderr);
  // The web processes notice the closed connection and end by themselves; tearing WebKit down
  // here would only delay the exit.
  _exit(exit_code_);
}

}  // namespace mossfern::shell
