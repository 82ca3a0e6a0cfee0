/*
 * Starts real programs and checks the errors reported, what the child inherits and that it is
 * collected after it ends. The child writes its findings into a named pipe in a temporary folder,
 * and read_fifo waits for them. The pipe must exist before the start, and the start must return
 * without waiting for the child, since the child blocks on the pipe until the test opens it for
 * reading.
 */
#include "posix_process_starter.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "temp_data_dir.hpp"

namespace mossfern {
namespace {

// Reads what a started program writes into a named pipe; opening blocks until it writes.
std::string read_fifo(const std::filesystem::path& fifo) {
  // Opening a pipe for reading waits for a writer, so no sleep is needed between the start and the
  // read.
  int fd = ::open(fifo.c_str(), O_RDONLY);
  std::string text;
  char buffer[256];
  // One read may return only part of the text. The loop goes on until read gives 0, once the last
  // writer has closed its end, or a negative value on error.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

TEST(PosixProcessStarter, ReportsAProgramThatCannotBeStarted) {
  PosixProcessStarter starter;
  // A bare name is searched for in PATH; not finding it must come back to the caller as the
  // system's error text.
  auto missing = starter.start_detached("mossfern-no-such-program", {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");
  testing::TempDataDir dir;
  dir.write(dir.root() / "plain.txt", "not a program");
  // The path contains a slash, so PATH is not searched. The file exists but may not be executed,
  // which gives a different error from a missing one.
  auto not_executable = starter.start_detached((dir.root() / "plain.txt").string(), {});
  ASSERT_FALSE(not_executable);
  EXPECT_EQ(not_executable.error(), "Permission denied");
}

TEST(PosixProcessStarter, PassesArgumentsEnvironmentAndWorkingFolder) {
  testing::TempDataDir dir;
  const auto fifo = dir.root() / "out";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::setenv("MOSSFERN_STARTER_TEST", "giá trị", 1);
  PosixProcessStarter starter;
  // The argument after the script becomes $0, so the text with the space is $1 and the pipe is $2.
  // The space shows that arguments arrive whole, without being split again. The variable is unset
  // before the pipe is read, so the child must have its own copy of the environment from the
  // start.
  auto started = starter.start_detached(
      "sh", {"-c", R"sh(printf '%s|%s|%s' "$1" "$MOSSFERN_STARTER_TEST" "$(pwd)" > "$2")sh", "sh", "một hai", fifo.string()});
  ::unsetenv("MOSSFERN_STARTER_TEST");
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(read_fifo(fifo), "một hai|giá trị|" + std::filesystem::current_path().string());
}

TEST(PosixProcessStarter, TheChildGetsNoDescriptorBeyondTheStandardStreams) {
  testing::TempDataDir dir;
  const auto fifo = dir.root() / "fds";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Open descriptors of the program, one of them without close-on-exec.
  const int inheritable = ::open("/dev/null", O_RDONLY);
  const int private_one = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Numbers below 3 would be standard streams, which the script prints in any case, and the test
  // would prove nothing.
  ASSERT_GE(inheritable, 3);
  PosixProcessStarter starter;
  // The script looks up each number under its own /proc entry and prints those that are open.
  // Closing both descriptors here afterwards cannot affect the result, as a child holds its own
  // copies.
  auto started = starter.start_detached(
      "sh", {"-c", R"(for fd in 0 1 2 "$2" "$3"; do [ -e /proc/$$/fd/$fd ] && printf '%s ' $fd; done > "$1")", "sh",
             fifo.string(), std::to_string(inheritable), std::to_string(private_one)});
  ::close(inheritable);
  ::close(private_one);
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(read_fifo(fifo), "0 1 2 ");
}

TEST(PosixProcessStarter, LeavesNoZombieBehind) {
  testing::TempDataDir dir;
  const auto fifo = dir.root() / "pid";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  PosixProcessStarter starter;
  ASSERT_TRUE(starter.start_detached("sh", {"-c", R"(echo $$ > "$1")", "sh", fifo.string()}));
  const std::string pid = read_fifo(fifo);
  ASSERT_FALSE(pid.empty());
  // echo ends the number with a newline, which must not become part of the path.
  const std::filesystem::path proc = "/proc/" + pid.substr(0, pid.find('\n'));
  // The child has ended once its pipe closed; it must be collected, not left as a zombie.
  bool gone = false;
  // Collection happens some time after the pipe closes, so the test polls: at most 3000 rounds of
  // 10 ms, about 30 seconds. A zombie keeps its /proc entry until it is waited for, so the entry
  // vanishing proves the collection.
  for (int i = 0; i < 3000 && !gone; ++i) {
    gone = !std::filesystem::exists(proc);
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone) << proc << " still exists";
}

}  // namespace
}  // namespace mossfern
