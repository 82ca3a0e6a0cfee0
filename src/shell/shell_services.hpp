#pragma once
// The shell's services and operations as the page reaches them ("<service>|<operation>").
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell_builder.hpp"

namespace mossfern::shell {

class Shell;

// Core operations every shell has: window "main" and page events.
void register_window_operations(Shell& shell);
void register_event_operations(Shell& shell);

// The services a program registers, in the order it chooses.
std::unique_ptr<ShellService> dialog_service();
std::unique_ptr<ShellService> file_access_service();
std::unique_ptr<ShellService> notification_service();

// Resolves a responder from an outcome (value or its error text).
void answer(const std::shared_ptr<Responder>& responder, const Status& status);

}  // namespace mossfern::shell
