#include "single_instance.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "handover_message.hpp"

namespace mossfern {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "mossfern-instance-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

// A running helper process with its standard output on a pipe.
struct Helper {
  pid_t pid = -1;
  int out = -1;

  static Helper start(const std::vector<std::string>& args) {
    int pipe_fds[2];
    EXPECT_EQ(::pipe(pipe_fds), 0);
    Helper helper;
    helper.pid = ::fork();
    if (helper.pid == 0) {
      ::dup2(pipe_fds[1], STDOUT_FILENO);
      ::close(pipe_fds[0]);
      ::close(pipe_fds[1]);
      std::vector<char*> argv{const_cast<char*>(SINGLE_INSTANCE_HELPER)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(SINGLE_INSTANCE_HELPER, argv.data());
      ::_exit(127);
    }
    ::close(pipe_fds[1]);
    helper.out = pipe_fds[0];
    return helper;
  }

  std::string read_line() {
    std::string line;
    char c;
    while (::read(out, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  int wait() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// A second start run to its end: what it printed and how it exited.
std::pair<std::string, int> second_start(const fs::path& folder, std::vector<std::string> extra = {}) {
  std::vector<std::string> args{folder.string(), (folder / "unused").string(), "0"};
  args.insert(args.end(), extra.begin(), extra.end());
  Helper helper = Helper::start(args);
  std::string line = helper.read_line();
  return {line, helper.wait()};
}

std::string read_text(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(HandOverMessage, RoundTrips) {
  for (const HandOverMessage& m : std::vector<HandOverMessage>{
           {"/home/u", {"/usr/bin/mossfern"}},
           {"/home/u", {"/usr/bin/mossfern", "a b", "", "/x/care.json"}},
           {"", {}},
           {"/", {"", ""}},
       }) {
    EXPECT_EQ(decode_hand_over(encode_hand_over(m)), m);
  }
}

TEST(SingleInstanceProcesses, SecondStartsHandOverAndExitZero) {
  TempDir dir;
  const fs::path record = dir.path / "record";
  Helper primary = Helper::start({dir.path.string(), record.string(), "2"});
  ASSERT_EQ(primary.read_line(), "primary");

  EXPECT_EQ(second_start(dir.path), std::make_pair(std::string("handed_over"), 0));
  // Arguments (a file to open, a flag) change nothing in the running copy.
  EXPECT_EQ(second_start(dir.path, {"/home/u/care.json", "--reset"}), std::make_pair(std::string("handed_over"), 0));

  EXPECT_EQ(primary.wait(), 0);
  EXPECT_EQ(read_text(record), "unminimize show set_focus\nunminimize show set_focus\n");
  EXPECT_FALSE(fs::exists(dir.path / "com.nimbrel.mossfern.sock")) << "the primary removes its socket";

  // With the first copy gone, the next start is the primary again.
  Helper next = Helper::start({dir.path.string(), record.string(), "0"});
  EXPECT_EQ(next.read_line(), "primary");
  EXPECT_EQ(next.wait(), 0);
}

TEST(SingleInstanceProcesses, StaleSocketDoesNotBlockANewPrimary) {
  TempDir dir;
  const fs::path socket_path = dir.path / "com.nimbrel.mossfern.sock";
  {  // what a crashed copy leaves behind: a bound name nobody listens on
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  ASSERT_TRUE(fs::exists(socket_path));
  const fs::path record = dir.path / "record";
  Helper primary = Helper::start({dir.path.string(), record.string(), "1"});
  ASSERT_EQ(primary.read_line(), "primary");
  EXPECT_EQ(second_start(dir.path), std::make_pair(std::string("handed_over"), 0));
  EXPECT_EQ(primary.wait(), 0);
  EXPECT_EQ(read_text(record), "unminimize show set_focus\n");
}

TEST(SingleInstanceProcesses, LockHolderWithoutSocketIsGivenUpOn) {
  TempDir dir;
  // A copy still initialising: it holds the lock but does not listen yet.
  const int lock = ::open((dir.path / "com.nimbrel.mossfern.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  EXPECT_EQ(second_start(dir.path, {"--x"}), std::make_pair(std::string("not_answered"), 0));
  ::close(lock);
}

// A running copy that has stopped answering: it holds the lock and its socket exists, but it never
// accepts. `backlog` 0 leaves room for a single waiting connection.
struct HungPrimary {
  TempDir dir;
  int lock = -1, listener = -1;
  std::vector<int> waiting;

  explicit HungPrimary(int backlog) {
    lock = ::open((dir.path / "com.nimbrel.mossfern.lock").c_str(), O_RDWR | O_CREAT, 0600);
    EXPECT_EQ(::flock(lock, LOCK_EX), 0);
    listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = address_of(dir.path / "com.nimbrel.mossfern.sock");
    EXPECT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener, backlog), 0);
  }
  ~HungPrimary() {
    for (int fd : waiting) ::close(fd);
    ::close(listener);
    ::close(lock);
  }
  // Fills the queue of connections waiting to be accepted.
  void fill_queue() {
    const sockaddr_un address = address_of(dir.path / "com.nimbrel.mossfern.sock");
    for (;;) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
      if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
      }
      waiting.push_back(fd);
    }
  }
  static sockaddr_un address_of(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    return address;
  }
};

// Runs a second start in a child process (an alarm ends it should it hang) and returns its role,
// or "hung" / "failed".
std::string second_start_against(const fs::path& folder, const std::vector<std::string>& args) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(20);
    SingleInstance second(folder, nullptr, HandOverLimits{3, 1, 100});
    Outcome<InstanceRole> role = second.acquire("/home/u", args);
    ::_exit(!role ? 2 : *role == InstanceRole::not_answered ? 0 : *role == InstanceRole::handed_over ? 1 : 3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "hung";
  switch (WEXITSTATUS(status)) {
    case 0: return "not_answered";
    case 1: return "handed_over";
    default: return "failed";
  }
}

TEST(SingleInstanceProcesses, SecondStartEndsWhenTheRunningCopyTakesNothing) {
  {  // no room left to even connect
    HungPrimary primary(0);
    primary.fill_queue();
    ASSERT_FALSE(primary.waiting.empty());
    EXPECT_EQ(second_start_against(primary.dir.path, {"/usr/bin/mossfern"}), "not_answered");
  }
  {  // connected, but a message larger than the socket's buffer is never read
    HungPrimary primary(8);
    EXPECT_EQ(second_start_against(primary.dir.path, {"/usr/bin/mossfern", std::string(4 << 20, 'x')}),
              "not_answered");
  }
}

struct InProcessPrimary : ::testing::Test {
  TempDir dir;
  std::vector<std::pair<std::vector<std::string>, std::string>> received;
  SingleInstance guard{dir.path, [this](std::vector<std::string> args, std::string folder) {
                         received.emplace_back(std::move(args), std::move(folder));
                       }};

  void SetUp() override {
    Outcome<InstanceRole> role = guard.acquire("/", {"self"});
    ASSERT_TRUE(role) << role.error();
    ASSERT_EQ(*role, InstanceRole::primary);
  }
  void serve_one() {
    pollfd p{guard.listen_fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, -1), 1);
    guard.handle_ready();
  }
  static int wait_child(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(InProcessPrimary, CarriesTheWorkingFolderAndArguments) {
  const pid_t child = ::fork();
  if (child == 0) {
    SingleInstance second(dir.path, nullptr);
    Outcome<InstanceRole> role = second.acquire("/home/u", {"/usr/bin/mossfern", "a b", "", "/x.json"});
    ::_exit(role && *role == InstanceRole::handed_over ? 0 : 1);
  }
  serve_one();
  EXPECT_EQ(wait_child(child), 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, (std::vector<std::string>{"/usr/bin/mossfern", "a b", "", "/x.json"}));
  EXPECT_EQ(received[0].second, "/home/u");
}

TEST_F(InProcessPrimary, OversizedArgumentsStillBringTheWindowForward) {
  // Many files handed over at once: more than the running copy keeps. It still takes the
  // hand-over; only whole arguments of what it kept reach it.
  std::vector<std::string> args{"/usr/bin/mossfern"};
  for (int i = 0; i < 3000; ++i) args.push_back("/home/u/photos/" + std::string(1000, 'a' + i % 26));
  const pid_t child = ::fork();
  if (child == 0) {
    SingleInstance second(dir.path, nullptr);
    Outcome<InstanceRole> role = second.acquire("/home/u", args);
    ::_exit(role && *role == InstanceRole::handed_over ? 0 : 1);
  }
  serve_one();
  EXPECT_EQ(wait_child(child), 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].second, "/home/u");
  const std::vector<std::string>& kept = received[0].first;
  ASSERT_FALSE(kept.empty());
  ASSERT_LT(kept.size(), args.size());
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), args.begin()));
}

TEST_F(InProcessPrimary, IgnoresOtherUsers) {
  // Open the way to the socket so that another user can reach it at all.
  ASSERT_EQ(::chmod(dir.path.c_str(), 0711), 0);
  ASSERT_EQ(::chmod(guard.socket_path().c_str(), 0666), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, guard.socket_path().c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(4);
    const std::string message = encode_hand_over({"/tmp", {"intruder"}});
    if (::send(fd, message.data(), message.size(), 0) != static_cast<ssize_t>(message.size())) ::_exit(5);
    ::shutdown(fd, SHUT_WR);
    ::_exit(0);
  }
  ASSERT_EQ(wait_child(child), 0) << "the other user's connection could not be made";
  serve_one();
  EXPECT_TRUE(received.empty());
}

TEST(SingleInstanceErrors, UnusableFolderIsAClearError) {
  TempDir dir;
  const fs::path missing = dir.path / "missing";
  const fs::path too_long = dir.path / std::string(120, 'x');
  fs::create_directory(too_long);
  for (const fs::path& folder : {missing, too_long}) {
    SingleInstance guard(folder, nullptr);
    Outcome<InstanceRole> role = guard.acquire("/", {"self"});
    ASSERT_FALSE(role) << folder;
    EXPECT_NE(role.error().find(folder.string()), std::string::npos) << role.error();
    EXPECT_EQ(guard.listen_fd(), -1);
  }
}

TEST(PrivateInstanceFolder, ChecksOwnerModeAndKind) {
  TempDir dir;
  const fs::path fresh = dir.path / "fresh";
  ASSERT_TRUE(private_instance_folder(fresh));
  struct stat info {};
  ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(private_instance_folder(fresh)) << "an existing private folder is fine";

  const fs::path open_folder = dir.path / "open";
  fs::create_directory(open_folder);
  ::chmod(open_folder.c_str(), 0755);
  const fs::path foreign = dir.path / "foreign";
  fs::create_directory(foreign);
  ::chmod(foreign.c_str(), 0700);
  ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  const fs::path link = dir.path / "link";
  fs::create_directory_symlink(fresh, link);
  const fs::path file = dir.path / "file";
  std::ofstream(file) << "x";
  for (const fs::path& bad : {open_folder, foreign, link, file}) {
    EXPECT_FALSE(private_instance_folder(bad)) << bad;
  }
}

}  // namespace
}  // namespace mossfern
