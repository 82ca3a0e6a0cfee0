// Reading command arguments from any argument object never crashes, yields either the text
// under the key or a rejection naming key and command, and dispatching a command with such
// arguments answers exactly once.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "command_args.hpp"
#include "dispatch_command.hpp"

namespace {

class CountingResponder final : public mossfern::Responder {
 public:
  int answers = 0;
  void resolve(const mossfern::Json&) override { ++answers; }
  void reject(const std::string&) override { ++answers; }
};

class ScratchPaths final : public mossfern::PathService {
 public:
  ScratchPaths() {
    char pattern[] = "/tmp/mossfern-fuzz-XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  ~ScratchPaths() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  mossfern::Outcome<std::filesystem::path> app_data_dir() const override {
    return mossfern::Outcome<std::filesystem::path>::ok(dir_ / "data");
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  mossfern::Json args = mossfern::Json::parse(input, nullptr, false);
  if (args.is_discarded()) args = mossfern::Json{{"name", std::string(input)}};

  for (const char* key : {"json", "today", "name", "label"}) {
    auto value = mossfern::read_text_arg(args, "save_data", key);
    const bool present = args.is_object() && args.contains(key);
    if (value) {
      if (!present || !args[key].is_string() || value.value() != args[key].get<std::string>()) std::abort();
    } else {
      const std::string prefix = std::string("invalid args `") + key + "` for command `save_data`: ";
      if (!value.error().starts_with(prefix)) std::abort();
    }
  }

  // Only reading commands: nothing here writes outside the scratch folder's backups.
  static ScratchPaths paths;
  mossfern::AppHandle app;
  app.paths = &paths;
  for (const char* command : {"read_backup", "list_backups", "load_data"}) {
    auto responder = std::make_shared<CountingResponder>();
    if (!mossfern::dispatch_command(app, mossfern::CommandCall{command, args, responder}) || responder->answers != 1) std::abort();
  }
  return 0;
}
