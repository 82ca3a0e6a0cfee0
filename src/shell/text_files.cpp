#include "text_files.hpp"

#include "mossfern/posix_io.hpp"
#include "mossfern/utf8.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mossfern::shell {

namespace {

std::string system_error(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

// A descriptor (O_PATH) of the folder, reached one part at a time from "/" without following any
// link: the folder checked is the folder used, whatever is renamed or linked meanwhile. -1 with
// errno set on failure; a link on the way is ELOOP.
int open_folder_without_links(const std::filesystem::path& folder) {
  int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (const auto& part : folder.relative_path()) {
    if (fd < 0) return -1;
    if (part.empty()) continue;
    if (part == "." || part == "..") {
      ::close(fd);
      errno = EINVAL;
      return -1;
    }
    const int next = ::openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int error = errno;
    struct stat info {};
    if (next < 0 && error == ENOTDIR && ::fstatat(fd, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode)) {
      error = ELOOP;
    }
    ::close(fd);
    fd = next;
    errno = error;
  }
  return fd;
}

// The mode a newly created file gets from this process: 0666 less the umask (read without
// changing it, since other threads may create files meanwhile).
mode_t new_file_mode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
  }
  return 0644;
}

// Creates a file of a name of its own beside `leaf` in the folder; -1 with errno set on failure.
int create_temporary(int folder, const std::string& leaf, std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    name = leaf + ".";
    for (unsigned char byte : random) name += kLetters[byte % (sizeof kLetters - 1)];
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::string forbidden_path_message(const std::string& path) { return "forbidden path: " + path; }

bool is_valid_utf8(const std::string& text) { return mossfern::is_valid_utf8(text); }

Outcome<std::string> read_allowed_text_file(const AllowedPaths& allowed, const std::string& path) {
  using Result = Outcome<std::string>;
  const auto picked = allowed.find(path);
  if (!picked) return Result::fail(forbidden_path_message(path));
  // Opened at the checked place, not by the requested text again: a link flipped in between
  // cannot lead anywhere else.
  const int folder = open_folder_without_links(picked->path.parent_path());
  if (folder < 0) return Result::fail(system_error("cannot open", path, errno));
  // Non-blocking: a named pipe must not hold the main loop before it is refused.
  const int fd = ::openat(folder, picked->path.filename().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  const int open_error = errno;
  ::close(folder);
  if (fd < 0) return Result::fail(system_error("cannot open", path, open_error));
  std::string content;
  std::string failure;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    failure = system_error("cannot read", path, errno);
  } else if (S_ISDIR(info.st_mode)) {
    // A folder opens, but reading it is an error, not an empty text.
    failure = system_error("cannot read", path, EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    failure = "cannot read " + path + ": not a regular file";
  } else if (picked->identity && !(FileIdentity{info.st_dev, info.st_ino} == *picked->identity)) {
    failure = "cannot read " + path + ": the file has been replaced since it was picked";
  } else if (static_cast<std::uintmax_t>(info.st_size) > kMaxTextFileBytes) {
    failure = "cannot read " + path + ": larger than 64 MiB";
  } else if (!read_to_end(fd, content, kMaxTextFileBytes + 1)) {
    failure = system_error("cannot read", path, errno);
  } else if (content.size() > kMaxTextFileBytes) {
    // It grew while being read, or claims a size it does not have.
    failure = "cannot read " + path + ": larger than 64 MiB";
  }
  ::close(fd);
  if (!failure.empty()) return Result::fail(failure);
  if (!is_valid_utf8(content)) return Result::fail("not a UTF-8 text file: " + path);
  return Result::ok(std::move(content));
}

Status write_allowed_text_file(AllowedPaths& allowed, const std::string& path, const std::string& contents) {
  const auto picked = allowed.find(path);
  if (!picked) return Status::fail(forbidden_path_message(path));
  // Written at the checked place: a link asked for (or planted since) is never written through
  // and never replaced; the file it led to is.
  const int folder = open_folder_without_links(picked->path.parent_path());
  if (folder < 0) return Status::fail(system_error("cannot write", path, errno));
  const std::string leaf = picked->path.filename().string();

  // The rewritten file keeps the old one's permissions, without set-user, set-group and sticky
  // bits, and its owner and group (when we run as root, the new file would be root's).
  struct stat existing {};
  const bool exists = ::fstatat(folder, leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  const bool replacing = exists && S_ISREG(existing.st_mode);
  // A pipe, a device, a socket or a folder is no file to replace: renaming over it would take
  // it away (a device node, a pipe another program reads) and say the export was written.
  if (exists && !replacing && !S_ISLNK(existing.st_mode)) {
    ::close(folder);
    if (S_ISDIR(existing.st_mode)) return Status::fail(system_error("cannot write", path, EISDIR));
    return Status::fail("cannot write " + path + ": not a regular file");
  }
  const mode_t mode = replacing ? (existing.st_mode & 0777) : new_file_mode();

  // A temporary name of its own beside the target: no file of the user's is ever taken for it.
  std::string temporary;
  const int fd = create_temporary(folder, leaf, temporary);
  if (fd < 0) {
    const int error = errno;
    ::close(folder);
    return Status::fail(system_error("cannot write", path, error));
  }
  if (replacing && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    // Not ours to give away (we are no superuser): keep at least the group when we may.
    (void)::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
  }
  int error = 0;
  if (::fchmod(fd, mode) != 0 || !write_all(fd, contents) || ::fsync(fd) != 0) error = errno;
  struct stat written {};
  if (error == 0 && ::fstat(fd, &written) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::renameat(folder, temporary.c_str(), folder, leaf.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlinkat(folder, temporary.c_str(), 0);
    ::close(folder);
    return Status::fail(system_error("cannot write", path, error));
  }
  ::close(folder);
  allowed.replaced(picked->path, FileIdentity{written.st_dev, written.st_ino});
  return Status::ok();
}

}  // namespace mossfern::shell
