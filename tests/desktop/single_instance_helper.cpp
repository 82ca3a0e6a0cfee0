// A stand-in for the program: takes the single instance guard the way the shell does.
//   single_instance_helper [--data <folder> [--saves <n>]] <folder> <record file> <hand-overs> [arguments...]
// Prints its role ("primary", "handed_over", "not_answered") on standard output. As the primary it
// serves that many hand-overs, appending the window requests each one caused to the record file,
// and with --saves writes that many care documents into the data folder through the store
// meanwhile; then it exits 0. Otherwise it exits 0 at once, as a second start must.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "instance_claim.hpp"
#include "store_commands.hpp"
#include "window_showing.hpp"

namespace {

class RecordingWindow : public mossfern::Window {
 public:
  std::string calls;
  mossfern::Outcome<bool> is_visible() override { return mossfern::Outcome<bool>::ok(false); }
  mossfern::Status hide() override { return note("hide"); }
  mossfern::Status show() override { return note("show"); }
  mossfern::Status unminimize() override { return note("unminimize"); }
  mossfern::Status set_focus() override { return note("set_focus"); }
  mossfern::Outcome<bool> is_always_on_top() override { return mossfern::Outcome<bool>::ok(true); }
  mossfern::Status set_always_on_top(bool) override { return note("set_always_on_top"); }

 private:
  mossfern::Status note(const char* name) {
    calls += calls.empty() ? name : std::string(" ") + name;
    return mossfern::Status::ok();
  }
};

class OneWindow : public mossfern::WindowService {
 public:
  RecordingWindow main;
  mossfern::Window* window(const std::string& label) override { return label == "main" ? &main : nullptr; }
};

class FixedFolder final : public mossfern::PathService {
 public:
  explicit FixedFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
  mossfern::Outcome<std::filesystem::path> app_data_dir() const override {
    return mossfern::Outcome<std::filesystem::path>::ok(folder_);
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
  ::alarm(20);  // a copy left waiting for a hand-over that never comes fails the test, not hangs it
  std::optional<std::filesystem::path> data;
  int saves = 0;
  int at = 1;
  for (; at + 1 < argc && std::strncmp(argv[at], "--", 2) == 0; at += 2) {
    if (std::strcmp(argv[at], "--data") == 0) data = argv[at + 1];
    if (std::strcmp(argv[at], "--saves") == 0) saves = std::stoi(argv[at + 1]);
  }
  if (argc - at < 3) {
    std::fprintf(stderr, "usage: %s [--data <folder> [--saves <n>]] <folder> <record file> <hand-overs> [arguments...]\n",
                 argv[0]);
    return 2;
  }
  const std::string folder = argv[at];
  const std::string record = argv[at + 1];
  const int to_serve = std::stoi(argv[at + 2]);
  std::vector<std::string> args{argv[0]};
  for (int i = at + 3; i < argc; ++i) args.emplace_back(argv[i]);

  OneWindow windows;
  mossfern::AppHandle app;
  app.windows = &windows;
  int served = 0;
  char cwd[4096] = "";
  (void)!::getcwd(cwd, sizeof cwd);
  auto claim = mossfern::claim_instance(
      folder, data,
      [&](std::vector<std::string> received, std::string from) {
        windows.main.calls.clear();
        mossfern::on_second_instance(app, received, from);
        std::ofstream(record, std::ios::app) << windows.main.calls << '\n';
        ++served;
      },
      cwd, args);
  if (!claim) {
    std::printf("error: %s\n", claim.error().c_str());
    return 1;
  }
  if (claim->role != mossfern::InstanceRole::primary) {
    std::printf("%s\n", claim->role == mossfern::InstanceRole::handed_over ? "handed_over" : "not_answered");
    return 0;
  }
  std::printf("primary\n");
  std::fflush(stdout);

  std::optional<FixedFolder> paths;
  if (data) paths.emplace(*data);
  mossfern::AppHandle store;
  store.paths = paths ? &*paths : nullptr;
  mossfern::SingleInstance& guard = *claim->guard;
  for (int saved = 0; served < to_serve || saved < saves;) {
    const auto deadline = guard.ms_until_deadline();
    pollfd p{guard.watch_fd(), POLLIN, 0};
    (void)::poll(&p, 1, saved < saves ? 0 : deadline ? *deadline + 1 : -1);
    guard.handle_ready();
    if (saved < saves) {
      const std::string doc = R"({"pets":[{"n":)" + std::to_string(saved) + R"(}],"events":[)" +
                              std::string(static_cast<std::size_t>(saved % 13) * 8, ' ') + "]}";
      if (!mossfern::save_data(store, doc, "2024-06-30")) return 3;
      ++saved;
    }
  }
  return 0;
}
