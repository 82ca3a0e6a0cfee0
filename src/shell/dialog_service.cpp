// Open and save dialogs (GtkFileChooserNative, answered when the user decides, never blocking
// the loop) and message boxes. Every picked path may then be read and written as text.
#include "call_args.hpp"
#include "shell_services.hpp"
#include "shell.hpp"

namespace mossfern::shell {

namespace {

// What a dialog needs once the user decides. It is allocated when the dialog is shown and owned by
// the response handler, which frees it. The shell is a bare pointer and must outlive every open
// dialog.
struct Pending {
  Shell* shell;
  std::shared_ptr<Responder> responder;
  bool multiple = false;
};

// Unwraps a value or throws its error, which CallRouter::route turns into a rejection: a title of
// 5 in dialog|open gives "dialog|open failed: key title must be a text".
template <class T>
T take(Outcome<T> value) {
  if (!value) throw std::invalid_argument(value.error());
  return std::move(value).value();
}

// GTK accepts a null parent, so dialogs also work without a main window.
GtkWindow* parent_of(Shell& shell) { return shell.main() ? shell.main()->gtk_window() : nullptr; }

// Throws on a malformed filter, possibly after earlier ones were added; the caller must then drop
// the whole chooser.
void add_filters(GtkFileChooser* chooser, const Json& args) {
  const auto filters = args.find("filters");
  if (filters == args.end() || filters->is_null()) return;
  if (!filters->is_array()) throw std::invalid_argument("key filters must be a list");
  for (const auto& entry : *filters) {
    if (!entry.is_object()) throw std::invalid_argument("each filter must be an object");
    // Everything is checked before the filter exists, so a refusal leaves nothing behind.
    const auto name = take(required_text(entry, "name"));
    const auto extensions = entry.find("extensions");
    if (extensions == entry.end() || !extensions->is_array()) {
      throw std::invalid_argument("each filter needs a list of extensions");
    }
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, name.c_str());
    for (const auto& extension : *extensions) {
      // Entries that are no text are skipped, not refused. A text "png" becomes the pattern
      // "*.png", so extensions come without their dot.
      if (!extension.is_string()) continue;
      gtk_file_filter_add_pattern(filter, ("*." + extension.get<std::string>()).c_str());
    }
    // The chooser takes over the new filter's floating reference, so there is nothing to release
    // here.
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// Splits at the last slash: "/home/a/x.txt" gives folder "/home/a" and name "x.txt", and "/x.txt"
// gives folder "/". With a trailing slash only the folder is set. A bare "x.txt" only suggests a
// name, so it has no effect when opening.
void apply_default_path(GtkFileChooser* chooser, const std::optional<std::string>& path, bool saving) {
  if (!path || path->empty()) return;
  const auto slash = path->rfind('/');
  if (slash == std::string::npos) {
    if (saving) gtk_file_chooser_set_current_name(chooser, path->c_str());
    return;
  }
  const std::string folder = slash == 0 ? "/" : path->substr(0, slash);
  gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  if (saving && slash + 1 < path->size()) gtk_file_chooser_set_current_name(chooser, path->substr(slash + 1).c_str());
}

// Runs once the user has decided. The unique_ptr takes back the Pending made in open_file_dialog,
// so it is freed on every way out. Any response but accept resolves with null, which is how the
// page sees a cancelled dialog.
void on_file_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  Json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    Json picked = Json::array();
    for (GSList* item = files; item; item = item->next) {
      const char* name = static_cast<const char*>(item->data);
      // Allowed before the answer goes out, so the page can use the path as soon as it receives
      // it.
      pending->shell->allowed_paths().allow(name);
      picked.push_back(name);
    }
    // GTK hands over both the list and its strings. The names were copied into picked above, so
    // they can be freed now.
    g_slist_free_full(files, g_free);
    // The shape follows the request, not the number of picks: with multiple set, even one file
    // comes as a list; otherwise it is a plain text.
    if (pending->multiple) answer = picked;
    else if (!picked.empty()) answer = picked.front();
  }
  pending->responder->resolve(answer);
  // Drops the reference that gtk_file_chooser_native_new returned. A native dialog is no widget,
  // so it is not destroyed with gtk_widget_destroy.
  g_object_unref(dialog);
}

// Returns as soon as the dialog is shown; on_file_response answers later. The simple arguments are
// read before the dialog is created, so an error in them leaves nothing to release.
void open_file_dialog(Shell& shell, const Json& args, const std::shared_ptr<Responder>& responder, bool saving) {
  const auto title = take(optional_text(args, "title"));
  const auto default_path = take(optional_text(args, "defaultPath"));
  // When saving, multiple and directory are not even read, so wrong values there cause no error.
  const bool multiple = saving ? false : take(optional_flag(args, "multiple", false));
  const bool directory = saving ? false : take(optional_flag(args, "directory", false));
  const GtkFileChooserAction action = saving ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                  : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title ? title->c_str() : (saving ? "Lưu" : "Mở"), parent_of(shell), action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // No response handler is connected yet, so a refused filter must release the dialog here before
  // the error travels on to the router.
  try {
    add_filters(chooser, args);
  } catch (...) {
    g_object_unref(dialog);
    throw;
  }
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  if (saving) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  apply_default_path(chooser, default_path, saving);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // Created only after the argument checks, since from here on only the response handler frees it.
  auto* pending = new Pending{&shell, responder, multiple};
  g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// Only the OK button resolves with true; Cancel and closing the window both give false.
void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  pending->responder->resolve(response == GTK_RESPONSE_OK);
  // GTK itself holds a reference to a top-level window, so it takes a destroy, not an unref, to
  // make it go away.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Like the file dialogs, it shows the box and returns; on_message_response sends the answer.
void message_box(Shell& shell, const Json& args, const std::shared_ptr<Responder>& responder) {
  const auto message = take(required_text(args, "message"));
  const auto title = take(optional_text(args, "title"));
  const auto kind = take(optional_text(args, "kind")).value_or("info");
  const auto buttons = take(optional_text(args, "buttons")).value_or("ok");
  if (buttons != "ok" && buttons != "ok_cancel") throw std::invalid_argument("key buttons must be ok or ok_cancel");
  // An unknown kind falls back to the info style, whereas unknown buttons are refused above,
  // because they decide what the answer can be.
  const GtkMessageType type = kind == "warning" ? GTK_MESSAGE_WARNING
                              : kind == "error" ? GTK_MESSAGE_ERROR
                                                : GTK_MESSAGE_INFO;
  // The message is passed as an argument to "%s", so a percent sign in it is shown as it is and
  // not read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(parent_of(shell), GTK_DIALOG_MODAL, type,
                                             buttons == "ok" ? GTK_BUTTONS_OK : GTK_BUTTONS_OK_CANCEL, "%s",
                                             message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title ? title->c_str() : shell.context().config.product_name.c_str());
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  auto* pending = new Pending{&shell, responder, false};
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), pending);
  gtk_widget_show(dialog);
}

// The operations capture the shell by reference, so it must outlive the router's use of them. The
// last argument of open_file_dialog tells saving from opening.
class DialogService final : public ShellService {
 public:
  Status initialise(Shell& shell) override {
    auto& router = shell.router();
    router.add_operation("dialog|open", [&shell](const Json& args, const std::shared_ptr<Responder>& responder) {
      open_file_dialog(shell, args, responder, false);
    });
    router.add_operation("dialog|save", [&shell](const Json& args, const std::shared_ptr<Responder>& responder) {
      open_file_dialog(shell, args, responder, true);
    });
    router.add_operation("dialog|message", [&shell](const Json& args, const std::shared_ptr<Responder>& responder) {
      message_box(shell, args, responder);
    });
    return Status::ok();
  }
};

}  // namespace

std::unique_ptr<ShellService> dialog_service() { return std::make_unique<DialogService>(); }

}  // namespace mossfern::shell
