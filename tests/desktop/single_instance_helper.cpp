// A stand-in for the program: takes the single instance guard the way the shell does.
//   single_instance_helper <folder> <record file> <hand-overs to serve> [arguments...]
// Prints its role ("primary", "handed_over", "not_answered") on standard output. As the primary it
// serves that many hand-overs, appending the window requests each one caused to the record file,
// then exits 0. Otherwise it exits 0 at once, as a second start must.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "single_instance.hpp"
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <folder> <record file> <hand-overs> [arguments...]\n", argv[0]);
    return 2;
  }
  const std::string record = argv[2];
  const int to_serve = std::stoi(argv[3]);
  std::vector<std::string> args{argv[0]};
  for (int i = 4; i < argc; ++i) args.emplace_back(argv[i]);

  OneWindow windows;
  mossfern::AppHandle app;
  app.windows = &windows;
  int served = 0;
  mossfern::SingleInstance guard(argv[1], [&](std::vector<std::string> received, std::string folder) {
    windows.main.calls.clear();
    mossfern::on_second_instance(app, received, folder);
    std::ofstream(record, std::ios::app) << windows.main.calls << '\n';
    ++served;
  });
  char cwd[4096] = "";
  (void)!::getcwd(cwd, sizeof cwd);
  auto role = guard.acquire(cwd, args);
  if (!role) {
    std::printf("error: %s\n", role.error().c_str());
    return 1;
  }
  if (*role != mossfern::InstanceRole::primary) {
    std::printf("%s\n", *role == mossfern::InstanceRole::handed_over ? "handed_over" : "not_answered");
    return 0;
  }
  std::printf("primary\n");
  std::fflush(stdout);
  while (served < to_serve) {
    pollfd p{guard.listen_fd(), POLLIN, 0};
    if (::poll(&p, 1, -1) > 0) guard.handle_ready();
  }
  return 0;
}
