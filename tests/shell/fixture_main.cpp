// The program with the window tests' page compiled in; nothing is read from disk at run time.
#include "page_assets.hpp"
#include "run.hpp"

namespace mossfern::shell_fixture {
PageAssets page_assets();
}

int main(int argc, char** argv) {
  mossfern::run_with(argc, argv, [] { return mossfern::build_app_context(mossfern::shell_fixture::page_assets()); });
}
