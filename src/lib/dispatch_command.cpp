/*
 * Looks a page command up by name, runs its handler and passes on at most one answer.
 * dispatch_command puts an AnswerOnce wrapper in place of the call's responder before the handler
 * runs, so the handler's answer and one made from a caught exception go through the same gate.
 * Handlers read their text arguments first, then turn the outcome of the store or settings
 * functions into resolve or reject. deliver_load_data stands apart: it writes to a sink and
 * returns a Status.
 */
#include "dispatch_command.hpp"

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "command_args.hpp"
#include "notification_settings.hpp"
#include "store_commands.hpp"

namespace mossfern {
namespace {

// Reads the named text argument; on failure rejects the call and gives nothing.
std::optional<std::string> text_arg(CommandCall& call, std::string_view key) {
  // An empty result means the call has already been rejected here, so the handler must return at
  // once without answering again.
  auto value = read_text_arg(call.args, call.name, key);
  if (!value) {
    call.responder->reject(value.error());
    return std::nullopt;
  }
  return std::move(value).value();
}

void answer(CommandCall& call, const Status& status) {
  if (status) call.responder->resolve(Json(nullptr));
  else call.responder->reject(status.error());
}

using Handler = void (*)(const AppHandle&, CommandCall&);

// Exact names only: same length, same bytes.
Handler find_handler(std::string_view name) {
  // The length leaves at most two names to compare. A nine-byte "load_date" is checked against
  // load_data and save_data, matches neither and ends at nullptr. A new command must stand under
  // the case equal to its byte count, or it is never found.
  switch (name.size()) {
    case 8:
      if (name == "quit_app") return handle_quit_app;
      break;
    case 9:
      if (name == "load_data") return handle_load_data;
      if (name == "save_data") return handle_save_data;
      break;
    case 11:
      if (name == "read_backup") return handle_read_backup;
      break;
    case 12:
      if (name == "list_backups") return handle_list_backups;
      if (name == "snapshot_now") return handle_snapshot_now;
      break;
    case 26:
      if (name == "open_notification_settings") return handle_open_notification_settings;
      break;
    default:
      break;
  }
  return nullptr;
}

std::optional<std::string> environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

std::string command_not_found_message(std::string_view name) {
  std::string text = "Command ";
  text += name;
  text += " not found";
  return text;
}

namespace {

// Passes on the first answer only, so that a call is answered exactly once even when its
// handler ends with an exception after answering.
class AnswerOnce final : public Responder {
 public:
  explicit AnswerOnce(std::shared_ptr<Responder> inner) : inner_(std::move(inner)) {}
  void resolve(const Json& value) override {
    // The flag is set before the inner call, so the answer counts as given even when the inner
    // responder throws, and the catch in dispatch_command then sends no second one.
    if (!answered_) {
      answered_ = true;
      inner_->resolve(value);
    }
  }
  void reject(const std::string& error) override {
    if (!answered_) {
      answered_ = true;
      inner_->reject(error);
    }
  }
  bool answered() const { return answered_; }

 private:
  std::shared_ptr<Responder> inner_;
  bool answered_ = false;
};

}  // namespace

bool dispatch_command(const AppHandle& app, CommandCall call) {
  Handler handler = find_handler(call.name);
  if (handler == nullptr) return false;
  auto once = std::make_shared<AnswerOnce>(std::move(call.responder));
  call.responder = once;
  try {
    handler(app, call);
  } catch (const std::exception& error) {
    // Out of memory for a huge file, or the like: the page still gets its answer.
    if (!once->answered()) once->reject(error.what());
  }
  return true;
}

void handle_load_data(const AppHandle& app, CommandCall& call) {
  auto result = load_data(app);
  if (result) call.responder->resolve(to_json(*result));
  else call.responder->reject(result.error());
}

// Does not run under dispatch_command, so it needs a catch of its own to turn an exception into an
// error text.
Status deliver_load_data(const AppHandle& app, LoadAnswerSink& sink) {
  try {
    return deliver_load_answer(app, sink);
  } catch (const std::exception& error) {
    return Status::fail(error.what());
  }
}

void handle_save_data(const AppHandle& app, CommandCall& call) {
  // Read in this order: with both texts missing the page hears about "json" alone, and nothing is
  // saved unless both were read.
  auto json = text_arg(call, "json");
  if (!json) return;
  auto today = text_arg(call, "today");
  if (!today) return;
  answer(call, save_data(app, *json, *today));
}

void handle_list_backups(const AppHandle& app, CommandCall& call) {
  auto infos = list_backups(app);
  if (infos) call.responder->resolve(to_json(*infos));
  else call.responder->reject(infos.error());
}

void handle_read_backup(const AppHandle& app, CommandCall& call) {
  auto name = text_arg(call, "name");
  if (!name) return;
  auto text = read_backup(app, *name);
  if (text) call.responder->resolve(Json(*text));
  else call.responder->reject(text.error());
}

void handle_snapshot_now(const AppHandle& app, CommandCall& call) {
  auto label = text_arg(call, "label");
  if (!label) return;
  answer(call, snapshot_now(app, *label));
}

void handle_quit_app(const AppHandle& app, CommandCall& call) {
  // A missing service or a refused request ends the process with code 0 before any answer; the
  // page gets its null only when the request was accepted.
  if (app.exit == nullptr || !app.exit->request_exit(0)) {
    // The event loop cannot take the request: end here, as the loop would have.
    std::exit(0);
  }
  call.responder->resolve(Json(nullptr));
}

void handle_open_notification_settings(const AppHandle& app, CommandCall& call) {
  if (app.processes == nullptr) {
    call.responder->reject("no process starter");
    return;
  }
  answer(call, open_notification_settings(*app.processes, environment_value("XDG_CURRENT_DESKTOP")));
}

}  // namespace mossfern
