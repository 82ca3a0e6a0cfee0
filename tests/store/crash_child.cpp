// Saves documents with rising sequence numbers until it is killed, and acknowledges each
// finished save with its number on standard output.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "crash_document.hpp"
#include "store_commands.hpp"
#include "temp_data_dir.hpp"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  mossfern::testing::FixedPathService paths(argv[1]);
  mossfern::AppHandle app;
  app.paths = &paths;
  for (long seq = std::atol(argv[2]);; ++seq) {
    auto saved = mossfern::save_data(app, mossfern::testing::crash_document(seq), mossfern::testing::kCrashDay);
    if (!saved) return 3;
    const std::string ack = std::to_string(seq) + "\n";
    if (::write(STDOUT_FILENO, ack.data(), ack.size()) != static_cast<ssize_t>(ack.size())) return 4;
  }
}
