/*
 * Checks that a second start passes its working folder and arguments to the copy already running,
 * and that it gives up in bounded time when that copy does not respond. Some tests run the helper
 * program as separate processes; others keep the primary in the test process and fork only the
 * second start, so its received hand-overs can be inspected directly. The copies meet through a
 * lock file and a socket in a temporary folder made for the test. Children report back by exit
 * code or one printed line, since memory is not shared after a fork. The last tests cover the data
 * folder lock and how the instance folder is chosen and checked.
 */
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

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "care_document.hpp"
#include "handover_message.hpp"
#include "instance_claim.hpp"

namespace mossfern {
namespace {

namespace fs = std::filesystem;

// Deletes the folder with everything in it on destruction. Declare it before whatever uses the
// folder, so that it is destroyed last.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp writes the chosen name over the XXXXXX in place, so it needs a writable buffer and
    // not a literal.
    std::string pattern = (fs::temp_directory_path() / "mossfern-instance-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

// A running helper process with its standard output on a pipe.
struct Helper {
  pid_t pid = -1;
  int out = -1;

  // The arguments are those after the program name. Every started helper needs one call to wait(),
  // which reaps the process and closes the pipe.
  static Helper start(const std::vector<std::string>& args) {
    int pipe_fds[2];
    EXPECT_EQ(::pipe(pipe_fds), 0);
    Helper helper;
    helper.pid = ::fork();
    if (helper.pid == 0) {
      ::dup2(pipe_fds[1], STDOUT_FILENO);
      ::close(pipe_fds[0]);
      ::close(pipe_fds[1]);
      // execv wants a list of char* that ends in a null pointer. It does not change the strings,
      // which is why the casts are allowed.
      std::vector<char*> argv{const_cast<char*>(SINGLE_INSTANCE_HELPER)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(SINGLE_INSTANCE_HELPER, argv.data());
      ::_exit(127);
    }
    ::close(pipe_fds[1]);
    // The parent has given up its write end, so the pipe ends when the child does and read_line
    // returns instead of blocking on a helper that died.
    helper.out = pipe_fds[0];
    return helper;
  }

  // Reads a byte at a time so that nothing after the newline is consumed. Blocks until the helper
  // prints; an empty result means it ended without printing a line.
  std::string read_line() {
    std::string line;
    char c;
    while (::read(out, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  // Returns -1 when a signal ended the helper, such as its own 20 s alarm. Call it once, and after
  // read_line, because it closes the pipe.
  int wait() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// A second start run to its end: what it printed and how it exited.
std::pair<std::string, int> second_start(const fs::path& folder, std::vector<std::string> extra = {}) {
  // Zero hand-overs to serve: should this copy wrongly become the primary, it prints "primary" and
  // exits, and the comparison fails quickly instead of the test waiting.
  std::vector<std::string> args{folder.string(), (folder / "unused").string(), "0"};
  args.insert(args.end(), extra.begin(), extra.end());
  Helper helper = Helper::start(args);
  std::string line = helper.read_line();
  return {line, helper.wait()};
}

// A file that cannot be opened gives an empty string, so a record that was never written fails the
// comparison.
std::string read_text(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The cases with empty parts matter most: two empty arguments must not come back as one or none,
// and an empty folder must stay apart from the arguments.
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

// The first copy is told to serve two hand-overs, so it exits by itself only after both second
// starts have reached it.
TEST(SingleInstanceProcesses, SecondStartsHandOverAndExitZero) {
  TempDir dir;
  const fs::path record = dir.path / "record";
  Helper primary = Helper::start({dir.path.string(), record.string(), "2"});
  // The helper prints its role after its claim has succeeded, so waiting for this line keeps the
  // second starts below from winning the role themselves.
  ASSERT_EQ(primary.read_line(), "primary");

  EXPECT_EQ(second_start(dir.path), std::make_pair(std::string("handed_over"), 0));
  // Arguments (a file to open, a flag) change nothing in the running copy.
  EXPECT_EQ(second_start(dir.path, {"/home/u/care.json", "--reset"}), std::make_pair(std::string("handed_over"), 0));

  EXPECT_EQ(primary.wait(), 0);
  // One line for each hand-over, and both are alike although only the second start carried
  // arguments.
  EXPECT_EQ(read_text(record), "unminimize show set_focus\nunminimize show set_focus\n");
  EXPECT_FALSE(fs::exists(dir.path / "com.nimbrel.mossfern.sock")) << "the primary removes its socket";

  // With the first copy gone, the next start is the primary again.
  Helper next = Helper::start({dir.path.string(), record.string(), "0"});
  EXPECT_EQ(next.read_line(), "primary");
  EXPECT_EQ(next.wait(), 0);
}

// Closing a bound Unix socket leaves its name in the folder, and a plain bind to that name would
// then fail. The new primary has to get past the leftover and still be reachable.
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
  // A flock belongs to the open file description, so anyone who opens the lock file anew is
  // refused while this descriptor stays open.
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  // Exit code 0 shows that the helper gave up by itself; had its alarm ended it, the code would be
  // -1.
  EXPECT_EQ(second_start(dir.path, {"--x"}), std::make_pair(std::string("not_answered"), 0));
  ::close(lock);
}

// A running copy that has stopped answering: it holds the lock and its socket exists, but it never
// accepts. `backlog` 0 leaves room for a single waiting connection.
struct HungPrimary {
  // Declared first, so the folder is removed only after the destructor body has closed the lock
  // and the listener.
  TempDir dir;
  int lock = -1, listener = -1;
  std::vector<int> waiting;

  // Takes the lock and then listens, so to a second start this looks like a live primary that is
  // merely slow.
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
      // Non-blocking, because a blocking connect would wait for room once the queue is full. Here
      // the connect that finds no room fails, and that failure ends the loop.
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
    // The path has to fit in sun_path with its terminator, 108 bytes on Linux, so the temporary
    // folder must have a short name.
    std::strcpy(address.sun_path, path.c_str());
    return address;
  }
};

// Runs a second start in a child process (an alarm ends it should it hang) and returns its role,
// or "hung" / "failed".
std::string second_start_against(const fs::path& folder, const std::vector<std::string>& args) {
  // The child passes its result on as an exit code: 0 not answered, 1 handed over, 2 an error, 3
  // primary. The last two both come back as "failed".
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(20);
    SingleInstance second(folder, nullptr, HandOverLimits{3, 1, 100});
    Outcome<InstanceRole> role = second.acquire("/home/u", args);
    ::_exit(!role ? 2 : *role == InstanceRole::not_answered ? 0 : *role == InstanceRole::handed_over ? 1 : 3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The alarm ends the child by signal, which is not a normal exit, so a hang can be told from
  // every returned role.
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
    // At least one connection must have got in. Otherwise connect failed for some reason other
    // than a full queue, and the check below would prove nothing.
    ASSERT_FALSE(primary.waiting.empty());
    EXPECT_EQ(second_start_against(primary.dir.path, {"/usr/bin/mossfern"}), "not_answered");
  }
  {  // connected, but a message larger than the socket's buffer is never read
    HungPrimary primary(8);
    // The backlog of 8 leaves room to connect. The 4 << 20 argument is 4,194,304 bytes, so the
    // second start gets stuck in sending and not in connecting.
    EXPECT_EQ(second_start_against(primary.dir.path, {"/usr/bin/mossfern", std::string(4 << 20, 'x')}),
              "not_answered");
  }
}

// Keeps the primary in the test process. The guard comes last because it works in dir and its
// callback fills received; both must exist before it and outlive it.
struct InProcessPrimary : ::testing::Test {
  TempDir dir;
  std::vector<std::pair<std::vector<std::string>, std::string>> received;
  SingleInstance guard{dir.path, [this](std::vector<std::string> args, std::string folder) {
                         received.emplace_back(std::move(args), std::move(folder));
                       }};

  void SetUp() override {
    // A failed assertion in SetUp skips the test body, so the tests can rely on the guard being
    // the primary.
    Outcome<InstanceRole> role = guard.acquire("/", {"self"});
    ASSERT_TRUE(role) << role.error();
    ASSERT_EQ(*role, InstanceRole::primary);
  }
  // Serves as the shell's main loop does: on each wake-up of the watch, and at each deadline.
  void serve_until(std::size_t count) {
    // Up to 1000 rounds of 20 ms, about 20 s, so a hand-over that never arrives fails the
    // assertion below instead of looping forever.
    for (int rounds = 0; received.size() < count && rounds < 1000; ++rounds) serve_for(20);
    ASSERT_EQ(received.size(), count);
  }
  // The end time is checked only between polls, so a call can overrun by about one poll.
  void serve_for(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{guard.watch_fd(), POLLIN, 0};
      // Waits one millisecond past the deadline so that it has really passed on waking: with 5 ms
      // left and ms at 20 the poll lasts 6 ms, and without a deadline 20 ms. handle_ready also
      // runs after a timeout, since a deadline makes no descriptor ready.
      const auto deadline = guard.ms_until_deadline();
      (void)::poll(&p, 1, deadline ? std::min(*deadline + 1, ms) : ms);
      guard.handle_ready();
    }
  }
  static int wait_child(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(InProcessPrimary, CarriesTheWorkingFolderAndArguments) {
  const pid_t child = ::fork();
  // The child must leave through _exit. A normal return would run the destructors of the inherited
  // fixture and delete the folder the parent is still using.
  if (child == 0) {
    SingleInstance second(dir.path, nullptr);
    Outcome<InstanceRole> role = second.acquire("/home/u", {"/usr/bin/mossfern", "a b", "", "/x.json"});
    ::_exit(role && *role == InstanceRole::handed_over ? 0 : 1);
  }
  // Serve first and reap afterwards: the child is waiting for its answer, so waiting for the child
  // first would leave both sides stuck.
  serve_until(1);
  EXPECT_EQ(wait_child(child), 0);
  ASSERT_EQ(received.size(), 1u);
  // The space and the empty argument show that arguments arrive whole, neither split nor dropped.
  EXPECT_EQ(received[0].first, (std::vector<std::string>{"/usr/bin/mossfern", "a b", "", "/x.json"}));
  EXPECT_EQ(received[0].second, "/home/u");
}

TEST_F(InProcessPrimary, OversizedArgumentsStillBringTheWindowForward) {
  // Many files handed over at once: more than the running copy keeps. It still takes the
  // hand-over; only whole arguments of what it kept reach it.
  std::vector<std::string> args{"/usr/bin/mossfern"};
  // Each argument has 15 + 1000 = 1015 bytes, about 3 MB in all. The letter changes from one to
  // the next, so a skipped or shifted argument shows up in the comparison.
  for (int i = 0; i < 3000; ++i) args.push_back("/home/u/photos/" + std::string(1000, 'a' + i % 26));
  const pid_t child = ::fork();
  if (child == 0) {
    SingleInstance second(dir.path, nullptr);
    Outcome<InstanceRole> role = second.acquire("/home/u", args);
    ::_exit(role && *role == InstanceRole::handed_over ? 0 : 1);
  }
  serve_until(1);
  EXPECT_EQ(wait_child(child), 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].second, "/home/u");
  const std::vector<std::string>& kept = received[0].first;
  ASSERT_FALSE(kept.empty());
  // Fewer than were sent proves that the limit was reached. It also keeps the three-iterator
  // std::equal below inside args.
  ASSERT_LT(kept.size(), args.size());
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), args.begin()));
}

TEST_F(InProcessPrimary, IgnoresOtherUsers) {
  // Open the way to the socket so that another user can reach it at all.
  ASSERT_EQ(::chmod(dir.path.c_str(), 0711), 0);
  // With the file permissions out of the way, only the guard's own check of who is connecting can
  // keep the message out.
  ASSERT_EQ(::chmod(guard.socket_path().c_str(), 0666), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, because setgid is no longer permitted once the process has given up
    // root. The test needs root for this step; the exit codes 3, 4 and 5 tell which step failed.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, guard.socket_path().c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(4);
    // A well-formed message, so it cannot be dropped merely for being unreadable.
    const std::string message = encode_hand_over({"/tmp", {"intruder"}});
    if (::send(fd, message.data(), message.size(), 0) != static_cast<ssize_t>(message.size())) ::_exit(5);
    ::shutdown(fd, SHUT_WR);
    ::_exit(0);
  }
  ASSERT_EQ(wait_child(child), 0) << "the other user's connection could not be made";
  // The child has already finished, and its connection and bytes are waiting in the queue. These
  // 300 ms give the guard time to take them up.
  serve_for(300);
  EXPECT_TRUE(received.empty());
}

TEST_F(InProcessPrimary, ATricklingClientHoldsNothingUpAndIsCutOffAtItsDeadline) {
  // One byte every 0.9 s: each arrives before a wait per read would end, so only one deadline
  // for the whole connection stops it. It reports how many bytes it got in before being cut off.
  const pid_t trickler = ::fork();
  if (trickler == 0) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = HungPrimary::address_of(guard.socket_path());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(100);
    // The exit code is the number of bytes sent: if the eleventh send fails, sent is 10. Uncut,
    // the loop lasts 20 x 0.9 = 18 s and exits with 20, while a failed connect gives 100; both
    // fail the upper check.
    for (int sent = 0; sent < 20; ++sent) {
      // MSG_NOSIGNAL turns a closed connection into a failed send. SIGPIPE would end the child and
      // lose the count.
      if (::send(fd, "x", 1, MSG_NOSIGNAL) != 1) ::_exit(sent);
      ::usleep(900'000);
    }
    ::_exit(20);
  }
  // A real second start meanwhile: its 10 s wait for the hand-over is shorter than the trickle.
  const pid_t second = ::fork();
  if (second == 0) {
    ::usleep(200'000);
    // The 200 ms pause lets the trickling client connect first, so this start has to be served
    // while the other connection is still open.
    SingleInstance start(dir.path, nullptr);
    Outcome<InstanceRole> role = start.acquire("/home/u", {"/usr/bin/mossfern"});
    ::_exit(role && *role == InstanceRole::handed_over ? 0 : 1);
  }
  serve_until(1);
  EXPECT_EQ(wait_child(second), 0);
  // Keeps serving until no connection has a deadline left, for at least 300 x 20 ms = 6 s before
  // giving up.
  for (int rounds = 0; rounds < 300 && guard.ms_until_deadline(); ++rounds) serve_for(20);
  EXPECT_FALSE(guard.ms_until_deadline()) << "nothing is left pending";
  const int trickled = wait_child(trickler);
  EXPECT_GE(trickled, 1);
  EXPECT_LT(trickled, 20) << "the trickling connection was never cut off";
  ASSERT_EQ(received.size(), 1u) << "the trickled bytes are no hand-over";
  EXPECT_EQ(received[0].second, "/home/u");
}

TEST(SingleInstanceProcesses, CopiesWithOtherInstanceFoldersShareOneDataFolderThroughOneLock) {
  // Started at once with different XDG_RUNTIME_DIR: both would otherwise be primary and write the
  // same files. Each saves 300 times if it gets to run; a reader watches the main file meanwhile.
  TempDir dir;
  const fs::path data = dir.path / "data";
  fs::create_directories(data);
  const fs::path record = dir.path / "record";
  // Both copies are started before either one's output is read, so they really compete for the
  // data folder.
  std::vector<Helper> copies;
  for (const char* run : {"run-a", "run-b"}) {
    fs::create_directories(dir.path / run);
    // Either copy may win, so both get the same orders: as the primary, serve one hand-over and
    // save 300 times.
    copies.push_back(Helper::start({"--data", data.string(), "--saves", "300", (dir.path / run).string(),
                                    record.string(), "1"}));
  }
  std::atomic<bool> done{false};
  std::atomic<int> invalid{0}, reads{0};
  // Use no ASSERT between here and the join: it would return early, and destroying a thread that
  // was not joined ends the whole test program.
  std::thread reader([&] {
    while (!done) {
      std::ifstream in(data / "mossfern.json", std::ios::binary);
      // The file does not exist before the first save, so a failed open is not counted as a read.
      if (!in) continue;
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      ++reads;
      // The saved documents differ in length, so a half-written file would fail this check. Zero
      // invalid reads means readers see only whole documents.
      if (!check_care_document(text)) ++invalid;
    }
  });
  // A multiset, because which copy becomes the primary differs from run to run.
  std::multiset<std::string> roles;
  for (Helper& copy : copies) roles.insert(copy.read_line());
  // The reader is stopped only after both copies have exited, so it watches all the saves.
  for (Helper& copy : copies) EXPECT_EQ(copy.wait(), 0);
  done = true;
  reader.join();
  EXPECT_EQ(roles, (std::multiset<std::string>{"handed_over", "primary"}));
  EXPECT_EQ(read_text(record), "unminimize show set_focus\n") << "the second copy handed over to the first";
  EXPECT_EQ(invalid, 0) << "of " << reads << " reads";
  EXPECT_TRUE(check_care_document(read_text(data / "mossfern.json")));

  // The lock goes with the copy that held it.
  Helper next = Helper::start({"--data", data.string(), (dir.path / "run-b").string(), record.string(), "0"});
  EXPECT_EQ(next.read_line(), "primary");
  EXPECT_EQ(next.wait(), 0);
}

TEST(SingleInstanceProcesses, ACopyFindingTheDataFolderHeldEndsEvenWithoutAnyoneToHandOverTo) {
  TempDir dir;
  // Held, but nothing recorded yet (or a holder that never records): give up after the search.
  auto lock = DataFolderLock::try_take(dir.path);
  // Two separate answers: the outcome says whether the attempt worked at all, and taken() whether
  // the lock was won.
  ASSERT_TRUE(lock && lock->taken());
  ASSERT_FALSE(DataFolderLock::recorded_instance_folder(dir.path));
  // The lock is held by this same process and still refuses the claim, so no child is needed here.
  auto claim = claim_instance(dir.path / "run", dir.path, nullptr, "/", {"self"}, HandOverLimits{3, 1, 100});
  ASSERT_TRUE(claim) << claim.error();
  EXPECT_EQ(claim->role, InstanceRole::not_answered);
  EXPECT_FALSE(claim->guard);
  EXPECT_FALSE(fs::exists(dir.path / "run")) << "the instance folder is not even looked at";

  ASSERT_TRUE(lock.value().record_instance_folder("/run/user/1000"));
  // The recorded folder is how a copy with another instance folder finds the holder to hand over
  // to.
  EXPECT_EQ(DataFolderLock::recorded_instance_folder(dir.path), fs::path("/run/user/1000"));
  // A planted link is not followed.
  TempDir other;
  // The link points at a lock file that is held and has a folder recorded, so following it would
  // return /run/user/1000.
  fs::create_symlink(dir.path / "mossfern.lock", other.path / "mossfern.lock");
  EXPECT_FALSE(DataFolderLock::recorded_instance_folder(other.path));
  // This has to be an error, not merely a lock that someone else holds.
  EXPECT_FALSE(DataFolderLock::try_take(other.path));
}

TEST(DefaultInstanceFolder, PrivateFolderInTheUsersOwnCacheWhenThereIsNoRuntimeFolder) {
  TempDir dir;
  // Returns nullopt for an unset variable, so that it can be unset again and not left empty.
  const auto keep = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto set = [](const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  };
  // All four are put back before the first assertion on the results, so a failure there does not
  // leave a changed environment to later tests.
  const auto runtime = keep("XDG_RUNTIME_DIR"), cache = keep("XDG_CACHE_HOME"), home = keep("HOME"),
             tmp = keep("TMPDIR");
  // Where the shared temporary folder's fallback would be, pre-created by another user.
  set("TMPDIR", dir.path.string());
  const fs::path planted = dir.path / ("com.nimbrel.mossfern-" + std::to_string(::geteuid()));
  fs::create_directory(planted);
  // Giving a folder to another user needs root.
  ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);

  set("XDG_RUNTIME_DIR", std::nullopt);
  set("XDG_CACHE_HOME", (dir.path / "cache").string());
  const auto from_cache = default_instance_folder();
  set("XDG_CACHE_HOME", std::nullopt);
  set("HOME", (dir.path / "home").string());
  const auto from_home = default_instance_folder();
  set("XDG_RUNTIME_DIR", "relative");
  const auto relative_runtime = default_instance_folder();
  set("XDG_RUNTIME_DIR", (dir.path / "run").string());
  const auto from_runtime = default_instance_folder();
  set("XDG_RUNTIME_DIR", runtime);
  set("XDG_CACHE_HOME", cache);
  set("HOME", home);
  set("TMPDIR", tmp);

  ASSERT_TRUE(from_cache) << from_cache.error();
  EXPECT_EQ(*from_cache, dir.path / "cache/com.nimbrel.mossfern/instance");
  struct stat info {};
  // The test never created the cache folder, so finding it here shows that the call makes the
  // parent folders too.
  ASSERT_EQ(::stat(from_cache->c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_TRUE(from_home) << from_home.error();
  EXPECT_EQ(*from_home, dir.path / "home/.cache/com.nimbrel.mossfern/instance");
  ASSERT_TRUE(relative_runtime) << relative_runtime.error();
  // A relative XDG_RUNTIME_DIR counts as not set, so the result is the same as with HOME alone.
  EXPECT_EQ(*relative_runtime, *from_home);
  ASSERT_TRUE(from_runtime);
  // HOME was still set at that point, so the runtime folder takes precedence.
  EXPECT_EQ(*from_runtime, dir.path / "run");

  // And the guard works there.
  SingleInstance guard(*from_cache, nullptr);
  auto role = guard.acquire("/", {"self"});
  ASSERT_TRUE(role) << role.error();
  EXPECT_EQ(*role, InstanceRole::primary);
}

TEST(SingleInstanceErrors, UnusableFolderIsAClearError) {
  TempDir dir;
  const fs::path missing = dir.path / "missing";
  // With 120 characters the folder alone is longer than a socket address can hold. It is created
  // below, so its length is the only thing wrong with it.
  const fs::path too_long = dir.path / std::string(120, 'x');
  fs::create_directory(too_long);
  for (const fs::path& folder : {missing, too_long}) {
    SingleInstance guard(folder, nullptr);
    Outcome<InstanceRole> role = guard.acquire("/", {"self"});
    ASSERT_FALSE(role) << folder;
    EXPECT_NE(role.error().find(folder.string()), std::string::npos) << role.error();
    // A failed acquire must leave no listening socket behind.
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

  // The mode is set by chmod, because the mode from create_directory depends on the umask.
  const fs::path open_folder = dir.path / "open";
  fs::create_directory(open_folder);
  ::chmod(open_folder.c_str(), 0755);
  // Its mode is 0700, so only the owner is wrong.
  const fs::path foreign = dir.path / "foreign";
  fs::create_directory(foreign);
  ::chmod(foreign.c_str(), 0700);
  ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  // Points at the accepted folder, so being a link is the only reason to refuse it.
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
