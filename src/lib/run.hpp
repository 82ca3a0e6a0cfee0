#pragma once
// The program's start: the shell's services in their order, the command handler and the
// set-up step, the compiled-in configuration built on its own thread, then the event loop.
#include <functional>

#include "app_context.hpp"

namespace mossfern {

using AppContextBuilder = std::function<Outcome<AppContext>()>;

// Never returns: the process ends inside the event loop, at a second start, or in a fatal stop.
[[noreturn]] void run(int argc, char** argv);

// The same with another configuration (a test page); `run` passes `build_app_context`.
[[noreturn]] void run_with(int argc, char** argv, const AppContextBuilder& build);

// Runs `build` on a thread of its own with an 8 MiB stack and waits for it. A thread that
// cannot be started is fatal ("unable to create thread with 8MiB stack").
Outcome<AppContext> build_on_context_thread(const AppContextBuilder& build);

inline constexpr std::size_t kContextThreadStack = 8u * 1024u * 1024u;

}  // namespace mossfern
