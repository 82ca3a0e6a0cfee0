// Kills a saving process at random moments and checks after each kill that the store
// still answers the last acknowledged document or the one being saved, with nothing lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "care_document.hpp"
#include "crash_document.hpp"
#include "store_commands.hpp"
#include "temp_data_dir.hpp"

namespace mossfern {
namespace {

using testing::crash_document;
using testing::TempDataDir;

// A running saver process and the pipe on which it reports its finished saves. The defaults of -1
// mark a start that failed.
struct Child {
  pid_t pid = -1;
  int acks = -1;  // read end of the child's standard output
};

// Starts the saver with its standard output on a new pipe. A failed pipe or fork leaves pid at -1,
// which the test's ASSERT_GT catches.
Child start_child(const std::filesystem::path& data, long first_seq) {
  int fds[2];
  // Both pipe ends close on exec. The copy made by dup2 does not carry that flag, so the child
  // keeps just its standard output.
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    const std::string seq = std::to_string(first_seq);
    ::execl(CRASH_CHILD, CRASH_CHILD, data.c_str(), seq.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // The write end is closed in the parent by now. Otherwise reading to the end of the pipe would
  // never finish after the child's death.
  return {pid, fds[0]};
}

// Reads acknowledgements until `wanted` more have arrived or the pipe ends.
void read_acks(int fd, std::string& pending, long& last_ack, int wanted) {
  char buffer[256];
  int seen = 0;
  // A negative `wanted` reads until the pipe ends. One read can bring several lines, so more than
  // `wanted` may be taken in.
  while (wanted < 0 || seen < wanted) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    pending.append(buffer, static_cast<std::size_t>(n));
    // Only whole lines count. From "7\n8\n9" last_ack becomes 8 and "9" stays in `pending` for the
    // next call.
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      last_ack = std::stol(pending.substr(0, end));
      pending.erase(0, end + 1);
      ++seen;
    }
  }
}

// Gives the number after the six characters of the key, or -1 when the key is absent, which no
// acknowledged number can equal.
long seq_of(const std::string& text) {
  const auto at = text.find("\"seq\":");
  return at == std::string::npos ? -1 : std::stol(text.substr(at + 6));
}

TEST(CrashSafety, KillsDuringSavesNeverLoseTheAcknowledgedDocument) {
  TempDataDir dir;
  std::random_device seed_source;
  const unsigned seed = seed_source();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));

  long last_ack = -1;
  constexpr int kKills = 220;
  for (int round = 0; round < kKills; ++round) {
    // The first round starts at 0, since last_ack is -1.
    Child child = start_child(dir.data(), last_ack + 1);
    ASSERT_GT(child.pid, 0);
    std::string pending;
    read_acks(child.acks, pending, last_ack, std::uniform_int_distribution<int>(1, 3)(random));
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    // Exit codes 2, 3 and 4 come from the child's own checks, and 127 means that exec failed.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with " << WEXITSTATUS(status);
    // Without this second read last_ack could lag several saves behind the store, and the
    // comparison below would fail wrongly.
    read_acks(child.acks, pending, last_ack, -1);  // acknowledgements written before the kill
    ::close(child.acks);
    ASSERT_GE(last_ack, 0);

    auto loaded = load_data(dir.app());
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->recovered_from, std::nullopt) << "round " << round;
    EXPECT_EQ(loaded->corrupt_saved_as, std::nullopt) << "round " << round;
    const long main_seq = seq_of(loaded->json);
    // A kill can land after a save is finished but before its number is written. With 4
    // acknowledged, the store may thus hold 4 or 5.
    ASSERT_TRUE(main_seq == last_ack || main_seq == last_ack + 1) << "round " << round << ": main " << main_seq << ", acknowledged " << last_ack;
    EXPECT_EQ(loaded->json, crash_document(main_seq));

    auto daily = read_valid_document(dir.backups() / (std::string("mossfern-") + testing::kCrashDay + ".json"));
    ASSERT_TRUE(daily.has_value()) << "round " << round;
    const long daily_seq = seq_of(*daily);
    // The daily backup is compared on its own, because a kill between the two writes leaves it one
    // document behind the main file.
    EXPECT_TRUE(daily_seq == last_ack || daily_seq == last_ack + 1) << "round " << round << ": daily " << daily_seq;
    EXPECT_EQ(*daily, crash_document(daily_seq));
    last_ack = main_seq;  // the next child goes on from what the store holds
  }
}

}  // namespace
}  // namespace mossfern
