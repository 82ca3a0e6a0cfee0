#pragma once
// Showing window "main": used by the tray and by the second-start hand-over.
// Shell: call `on_second_instance` from the single instance guard's callback; the tray handlers
// call the others themselves. Every window error is ignored on purpose: the window may be gone
// or refuse a request, and there is nobody to tell.
#include <string>
#include <vector>

#include "mossfern/app_handle.hpp"
#include "mossfern/identity.hpp"

namespace mossfern {

// Window "main", looked up afresh on every use; nullptr when there is none.
Window* main_window(const AppHandle& app);

// Un-minimises, shows and focuses window "main"; each request is made even if the one before failed.
void show_main_window(const AppHandle& app);

// Hides window "main" when it is visible, else shows it; an unanswered visibility question shows it.
void toggle_main_window(const AppHandle& app);

// A second start handed over: bring the window forward. Its arguments and folder are not used.
void on_second_instance(const AppHandle& app, const std::vector<std::string>& args,
                        const std::string& working_folder);

}  // namespace mossfern
