#pragma once
// The bridge between the page's seven native commands and their handlers. The shell hands
// every unprefixed call here; an unknown name is left unanswered for the shell to reject
// with `command_not_found_message`.
#include <string>
#include <string_view>

#include "mossfern/app_handle.hpp"
#include "mossfern/command_call.hpp"
#include "mossfern/outcome.hpp"

namespace mossfern {

class LoadAnswerSink;  // store_commands.hpp

// True when the name was one of the seven commands; the call has then been answered.
bool dispatch_command(const AppHandle& app, CommandCall call);

// The rejection text for a call whose name is none of the seven.
std::string command_not_found_message(std::string_view name);

// load_data for the page's document read: its answer goes to `sink` in pieces, the document
// spliced in as ASCII-only JSON (deliver_load_answer); the error text otherwise, an exception's
// too.
Status deliver_load_data(const AppHandle& app, LoadAnswerSink& sink);

// The handlers, each answering its call exactly once.
void handle_load_data(const AppHandle& app, CommandCall& call);
void handle_save_data(const AppHandle& app, CommandCall& call);
void handle_list_backups(const AppHandle& app, CommandCall& call);
void handle_read_backup(const AppHandle& app, CommandCall& call);
void handle_snapshot_now(const AppHandle& app, CommandCall& call);
void handle_quit_app(const AppHandle& app, CommandCall& call);
void handle_open_notification_settings(const AppHandle& app, CommandCall& call);

}  // namespace mossfern
