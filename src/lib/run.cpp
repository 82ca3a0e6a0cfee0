/*
 * Starts the program: registers the services, the command handler and the set-up hook, builds the
 * context on a thread of its own, then hands control to the shell. Failures on the way, and any
 * return from the shell's run, end in a fatal stop.
 */
#include "run.hpp"

#include <pthread.h>

#include <exception>
#include <optional>

#include "desktop_services.hpp"
#include "dispatch_command.hpp"
#include "fatal.hpp"
#include "shell_builder.hpp"
#include "shell_services.hpp"

namespace mossfern {

namespace {

// Lives on the creator's stack and only points to the builder, so the creator must join the thread
// before it returns.
struct ContextJob {
  const AppContextBuilder* build;
  // Empty until the thread fills it. Each path through build_context does so, and the creator
  // dereferences it without a check.
  std::optional<Outcome<AppContext>> result;
};

void* build_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  // Named from inside: the thread may already have finished when its creator could name it.
  pthread_setname_np(pthread_self(), "gen-context");
  // An exception must not leave the thread (that would terminate without the failure's text).
  try {
    job->result.emplace((*job->build)());
  } catch (const std::exception& error) {
    job->result.emplace(Outcome<AppContext>::fail(error.what()));
  } catch (...) {
    job->result.emplace(Outcome<AppContext>::fail("building the app context failed"));
  }
  return nullptr;
}

}  // namespace

Outcome<AppContext> build_on_context_thread(const AppContextBuilder& build) {
  ContextJob job{&build, std::nullopt};
  pthread_attr_t attributes;
  pthread_t thread;
  bool started = pthread_attr_init(&attributes) == 0;
  // The stack size must be set before the thread is created, as it cannot be changed afterwards;
  // the first step that fails skips the rest.
  started = started && pthread_attr_setstacksize(&attributes, kContextThreadStack) == 0 &&
            pthread_create(&thread, &attributes, build_context, &job) == 0;
  pthread_attr_destroy(&attributes);
  // The lines below rely on this not returning: without a started thread there is nothing to join
  // and no result.
  if (!started) shell::fatal_stop("unable to create thread with 8MiB stack");
  // Joining also makes the result written by the thread visible here.
  pthread_join(thread, nullptr);
  return std::move(*job.result);
}

void run_with(int argc, char** argv, const AppContextBuilder& build) {
  shell::ShellBuilder builder;
  builder.service(shell::dialog_service())
      .service(shell::file_access_service())
      .service(shell::notification_service())
      .service(shell::single_instance_service())
      .service(shell::autostart_service())
      .command_handler([](const AppHandle& app, CommandCall call) { return dispatch_command(app, std::move(call)); })
      .setup_hook([](shell::Shell& shell) { return shell::setup_desktop_in(shell); });

  auto context = build_on_context_thread(build);
  if (!context) shell::fatal_stop(context.error());

  // A normal end is not expected to come back here, so whatever returns is reported as an error.
  const auto failed = builder.build_and_run(std::move(context).value(), shell::parse_shell_options(argc, argv));
  shell::fatal_stop("error while running Mossfern: " + failed.error());
}

void run(int argc, char** argv) {
  run_with(argc, argv, [] { return build_app_context(); });
}

}  // namespace mossfern
