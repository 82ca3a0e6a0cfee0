// The program with the window tests' page compiled in; nothing is read from disk at run time.
// MOSSFERN_FIXTURE_FAULT makes one start-up step fail, for the tests of the fatal stops:
// "context" (the context cannot be built) or "no-icon" (no default window icon for the tray).
#include <cstdlib>
#include <string_view>

#include "page_assets.hpp"
#include "run.hpp"

namespace mossfern::shell_fixture {
PageAssets page_assets();
}

int main(int argc, char** argv) {
  const char* fault = std::getenv("MOSSFERN_FIXTURE_FAULT");
  const std::string_view chosen = fault ? fault : "";
  mossfern::run_with(argc, argv, [chosen]() -> mossfern::Outcome<mossfern::AppContext> {
    if (chosen == "context") return mossfern::Outcome<mossfern::AppContext>::fail("version does not parse");
    auto context = mossfern::build_app_context(mossfern::shell_fixture::page_assets());
    if (context && chosen == "no-icon") context.value().default_window_icon.reset();
    return context;
  });
}
