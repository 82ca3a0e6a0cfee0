#include "single_instance.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace mossfern {
namespace {

constexpr std::size_t kMaxMessageBytes = 1 << 20;
// Beyond this a connection is no second start: it is dropped.
constexpr std::size_t kMaxDrainedBytes = std::size_t{64} << 20;
// Connections served at once; a second start needs one, so more are dropped.
constexpr std::size_t kMaxPending = 16;
constexpr char kTakenByte = '1';

std::string system_error(const std::string& what, int error) { return what + ": " + std::strerror(error); }

bool fill_address(const std::filesystem::path& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool wait_for(int fd, short events, Clock::time_point deadline) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int n = ::poll(&p, 1, remaining_ms(deadline));
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

// Sends everything before `deadline`: a copy that has stopped reading must not hold us up.
bool send_all(int fd, const std::string& bytes, Clock::time_point deadline) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_for(fd, POLLOUT, deadline)) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A connected socket, or -1 with `error` set. A copy whose queue of waiting connections is full is
// waited for at most `timeout_ms`, after which `error` is EAGAIN.
int connect_to(const std::filesystem::path& socket_path, int timeout_ms, int& error) {
  sockaddr_un address;
  error = ENAMETOOLONG;
  if (!fill_address(socket_path, address)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // A zero time-out would mean "wait for ever".
  const int wait_ms = timeout_ms > 0 ? timeout_ms : 1;
  const timeval limit{wait_ms / 1000, (wait_ms % 1000) * 1000};
  (void)::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  int result;
  do {
    result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    error = errno;
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

Outcome<std::filesystem::path> private_instance_folder(const std::filesystem::path& folder) {
  using Result = Outcome<std::filesystem::path>;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return Result::fail(system_error(folder.string(), errno));
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return Result::fail(system_error(folder.string(), errno));
  // Another user could otherwise plant the lock or the socket and capture or block our starts.
  if (!S_ISDIR(info.st_mode)) return Result::fail(folder.string() + ": not a folder");
  if (info.st_uid != ::geteuid()) return Result::fail(folder.string() + ": owned by another user");
  if ((info.st_mode & 077) != 0) return Result::fail(folder.string() + ": open to other users");
  return Result::ok(folder);
}

namespace {

std::optional<std::filesystem::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

std::optional<std::filesystem::path> user_cache_folder() {
  if (auto cache = absolute_env("XDG_CACHE_HOME")) return cache;
  if (auto home = absolute_env("HOME")) return *home / ".cache";
  if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
    return std::filesystem::path(pw->pw_dir) / ".cache";
  }
  return std::nullopt;
}

}  // namespace

Outcome<std::filesystem::path> default_instance_folder() {
  using Result = Outcome<std::filesystem::path>;
  if (auto runtime = absolute_env("XDG_RUNTIME_DIR")) return Result::ok(*runtime);
  // Not the shared temporary folder: anyone can pre-create a name there and so stop every start.
  auto cache = user_cache_folder();
  if (!cache) return Result::fail("no private folder for the instance lock: neither XDG_RUNTIME_DIR nor HOME is set");
  const std::filesystem::path own = *cache / kAppIdentifier;
  std::error_code ec;
  std::filesystem::create_directories(own, ec);
  if (ec) return Result::fail(own.string() + ": " + ec.message());
  return private_instance_folder(own / "instance");
}

SingleInstance::SingleInstance(std::filesystem::path folder, HandOverCallback on_hand_over, HandOverLimits limits)
    : folder_(std::move(folder)), on_hand_over_(std::move(on_hand_over)), limits_(limits) {}

SingleInstance::~SingleInstance() {
  for (const Pending& pending : pending_) ::close(pending.fd);
  if (watch_fd_ >= 0) ::close(watch_fd_);
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    // Only the lock holder ever binds this name, so the file is ours to remove.
    ::unlink(socket_path().c_str());
  }
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

std::filesystem::path SingleInstance::lock_path() const { return folder_ / (std::string(kAppIdentifier) + ".lock"); }
std::filesystem::path SingleInstance::socket_path() const { return folder_ / (std::string(kAppIdentifier) + ".sock"); }

Outcome<InstanceRole> SingleInstance::acquire(const std::string& working_folder, const std::vector<std::string>& args) {
  using Result = Outcome<InstanceRole>;
  if (lock_fd_ >= 0) return Result::ok(InstanceRole::primary);
  sockaddr_un address;
  if (!fill_address(socket_path(), address)) return Result::fail(socket_path().string() + ": path too long for a socket");

  const int lock_fd = ::open(lock_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0) return Result::fail(system_error(lock_path().string(), errno));
  int locked;
  do {
    locked = ::flock(lock_fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);

  if (locked == 0) {
    lock_fd_ = lock_fd;
    // Whatever sits at the socket's name was left by a copy that has ended: we hold the lock.
    ::unlink(socket_path().c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Result::fail(system_error("hand-over socket", errno));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
      const int error = errno;
      ::close(fd);
      return Result::fail(system_error(socket_path().string(), error));
    }
    ::chmod(socket_path().c_str(), 0600);
    listen_fd_ = fd;
    watch_fd_ = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listen_fd_;
    if (watch_fd_ < 0 || ::epoll_ctl(watch_fd_, EPOLL_CTL_ADD, listen_fd_, &event) != 0) {
      return Result::fail(system_error("hand-over watch", errno));
    }
    return Result::ok(InstanceRole::primary);
  }
  const int lock_error = errno;
  ::close(lock_fd);
  if (lock_error != EWOULDBLOCK) return Result::fail(system_error(lock_path().string(), lock_error));

  // Another copy holds the lock; it may still be setting up its socket.
  for (int attempt = 0; attempt < limits_.connect_attempts; ++attempt) {
    switch (hand_over_once(working_folder, args)) {
      case HandOverReach::handed_over: return Result::ok(InstanceRole::handed_over);
      case HandOverReach::not_answered: return Result::ok(InstanceRole::not_answered);
      case HandOverReach::unreachable: break;
    }
    if (attempt + 1 < limits_.connect_attempts) {
      std::this_thread::sleep_for(std::chrono::milliseconds(limits_.connect_spacing_ms));
    }
  }
  return Result::ok(InstanceRole::not_answered);
}

HandOverReach SingleInstance::hand_over_once(const std::string& working_folder, const std::vector<std::string>& args) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits_.taken_wait_ms);
  int error = 0;
  const int fd = connect_to(socket_path(), limits_.taken_wait_ms, error);
  if (fd < 0) {
    // It is there but takes no connection within the wait: it is not answering.
    return error == EAGAIN || error == EWOULDBLOCK ? HandOverReach::not_answered : HandOverReach::unreachable;
  }
  const bool sent = send_all(fd, encode_hand_over({working_folder, args}), deadline) && ::shutdown(fd, SHUT_WR) == 0;
  char taken = 0;
  const bool answered = sent && wait_for(fd, POLLIN, deadline) && ::recv(fd, &taken, 1, MSG_DONTWAIT) == 1 &&
                        taken == kTakenByte;
  ::close(fd);
  return answered ? HandOverReach::handed_over : HandOverReach::not_answered;
}

void SingleInstance::accept_waiting() {
  for (;;) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // EAGAIN: no more waiting; anything else: try again on the next wake-up
    }
    ucred peer{};
    socklen_t peer_size = sizeof peer;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peer_size) != 0 || peer.uid != ::geteuid() ||
        pending_.size() >= kMaxPending || ::epoll_ctl(watch_fd_, EPOLL_CTL_ADD, fd, &event) != 0) {
      ::close(fd);
      continue;
    }
    pending_.push_back(Pending{fd, Clock::now() + std::chrono::milliseconds(limits_.serve_deadline_ms), {}, 0, false});
  }
}

bool SingleInstance::read_available(Pending& pending, std::vector<HandOverMessage>& complete) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(pending.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;  // wait for more, or give up on it
    if (n == 0) break;
    pending.total += static_cast<std::size_t>(n);
    if (pending.total > kMaxDrainedBytes) return false;
    // Past the limit the rest is read and dropped: the hand-over itself still counts, and the
    // arguments are never used.
    const std::size_t room = kMaxMessageBytes - pending.bytes.size();
    if (static_cast<std::size_t>(n) > room) pending.cut = true;
    pending.bytes.append(buffer, std::min(static_cast<std::size_t>(n), room));
  }
  // Keep whole fields only.
  if (pending.cut) pending.bytes.erase(std::min(pending.bytes.size(), pending.bytes.rfind('\0')));
  // One byte into an empty send buffer: this never waits.
  (void)::send(pending.fd, &kTakenByte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  complete.push_back(decode_hand_over(pending.bytes));
  return false;
}

void SingleInstance::handle_ready() {
  if (listen_fd_ < 0) return;
  accept_waiting();
  std::vector<HandOverMessage> complete;
  const Clock::time_point now = Clock::now();
  std::erase_if(pending_, [&](Pending& pending) {
    if (read_available(pending, complete) && now < pending.deadline) return false;
    ::close(pending.fd);
    return true;
  });
  // Reported only once the bookkeeping is done: the callback may do anything.
  for (HandOverMessage& message : complete) {
    if (on_hand_over_) on_hand_over_(std::move(message.args), std::move(message.working_folder));
  }
}

std::optional<int> SingleInstance::ms_until_deadline() const {
  if (pending_.empty()) return std::nullopt;
  Clock::time_point earliest = pending_.front().deadline;
  for (const Pending& pending : pending_) earliest = std::min(earliest, pending.deadline);
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(earliest - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace mossfern
