/*
 * Switches start at login on and off through a desktop entry that can sit in two places, a
 * machine-wide autostart folder and the user's own. Enabling tries the machine place only for a
 * program the trust check accepts, and turns to the user's place when that is ruled out or access
 * is refused. Disabling removes both files, and the current state is worked out from the two read
 * together. File access goes through AutostartFiles, whose calls report 0 or an errno. Folders
 * that could not be determined are kept as a failed Outcome, which each of the three operations
 * returns before touching a file.
 */
#include "xdg_autostart.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

#include "desktop_entry.hpp"

namespace mossfern {
namespace {

constexpr const char* kEntryFileName = "Mossfern.desktop";

std::string file_error(const std::filesystem::path& file, int error) {
  return file.string() + ": " + std::strerror(error);
}

std::optional<std::filesystem::path> absolute_env_path(const char* name) {
  const char* value = std::getenv(name);
  // A relative value counts as unset, so the result does not depend on the folder the program was
  // started in.
  if (value == nullptr || *value == '\0' || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

// What one place holds: nothing, or the parsed file.
struct PlaceEntry {
  bool exists = false;
  AutostartEntryState state;
};

Outcome<PlaceEntry> read_place(AutostartFiles& files, const std::filesystem::path& file) {
  std::string text;
  const int error = files.read(file, text);
  // A missing file or folder is an empty place, not a failure, so the other place can still
  // decide; any other read error, or text that does not parse, fails the whole question.
  if (error == ENOENT || error == ENOTDIR) return Outcome<PlaceEntry>::ok({});
  if (error != 0) return Outcome<PlaceEntry>::fail(file_error(file, error));
  Outcome<AutostartEntryState> state = parse_autostart_entry(text);
  if (!state) return Outcome<PlaceEntry>::fail(file.string() + ": " + state.error());
  return Outcome<PlaceEntry>::ok({true, *state});
}

enum class WhenMissing { create, leave };

// The entry in one place, rewritten over what the file holds (its other lines kept); a file that
// already reads so is left untouched. 0 or an errno.
int put_entry(AutostartFiles& files, const std::filesystem::path& file, const std::string& exec,
              WhenMissing missing) {
  std::string existing;
  const int error = files.read(file, existing);
  const bool absent = error == ENOENT || error == ENOTDIR;
  if (error != 0 && !absent) return error;
  // Having nothing to refresh is success: enable() relies on this for a user without an own copy.
  if (absent && missing == WhenMissing::leave) return 0;
  const std::string text = absent ? autostart_entry_text(kAutostartEntryName, exec)
                                  : autostart_entry_refreshed(existing, kAutostartEntryName, exec);
  if (!absent && text == existing) return 0;
  return files.write_atomic(file, text);
}

}  // namespace

Outcome<AutostartPlaces> autostart_places_from_environment() {
  AutostartPlaces places;
  places.machine = "/etc/xdg";
  if (const char* dirs = std::getenv("XDG_CONFIG_DIRS"); dirs != nullptr) {
    std::string_view all = dirs;
    // Just the first folder of the list counts: "/a:/b" gives "/a", and without a colon the whole
    // value is taken. An empty or relative first folder leaves /etc/xdg in place.
    const std::string_view first = all.substr(0, all.find(':'));
    if (!first.empty() && first.front() == '/') places.machine = std::filesystem::path(first);
  }
  places.machine /= "autostart";

  // XDG_CONFIG_HOME is used as it stands, while a home folder gets .config added: HOME=/home/u
  // ends as /home/u/.config/autostart. The password database is asked only when neither variable
  // holds an absolute path.
  if (auto home = absolute_env_path("XDG_CONFIG_HOME")) {
    places.user = *home;
  } else if (auto user_home = absolute_env_path("HOME")) {
    places.user = *user_home / ".config";
  } else if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
    places.user = std::filesystem::path(pw->pw_dir) / ".config";
  } else {
    return Outcome<AutostartPlaces>::fail("no configuration folder for this user (HOME is not set)");
  }
  places.user /= "autostart";
  return Outcome<AutostartPlaces>::ok(std::move(places));
}

Outcome<std::string> running_executable_path() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return Outcome<std::string>::fail("/proc/self/exe: " + ec.message());
  return Outcome<std::string>::ok(executable_from_link_target(exe.string()));
}

std::string executable_from_link_target(const std::string& target) {
  constexpr std::string_view kDeleted = " (deleted)";
  // Linux appends this suffix to the link target once the running file has been unlinked, as when
  // it is replaced during an update: "/opt/m (deleted)" becomes "/opt/m". A target that is nothing
  // but the suffix stays whole, since cutting it would leave an empty path.
  if (target.size() <= kDeleted.size() || !target.ends_with(kDeleted)) return target;
  std::error_code ec;
  // A file really named so is the program itself.
  if (std::filesystem::exists(target, ec)) return target;
  return target.substr(0, target.size() - kDeleted.size());
}

XdgAutostart::XdgAutostart(AutostartPlaces places, ExecutableLookup executable, AutostartFiles& files,
                           MachineTrust trusted)
    : XdgAutostart(Outcome<AutostartPlaces>::ok(std::move(places)), std::move(executable), &files,
                   std::move(trusted)) {}

XdgAutostart::XdgAutostart(Outcome<AutostartPlaces> places, ExecutableLookup executable, AutostartFiles* files,
                           MachineTrust trusted)
    : places_(std::move(places)), executable_(std::move(executable)), files_(files), trusted_(std::move(trusted)) {}

XdgAutostart XdgAutostart::from_environment() {
  // Static because the returned object keeps just its address.
  static PosixAutostartFiles files;
  return XdgAutostart(autostart_places_from_environment(), running_executable_path, &files, held_by_root_alone);
}

std::filesystem::path XdgAutostart::machine_file() const {
  return places_ ? places_->machine / kEntryFileName : std::filesystem::path();
}

std::filesystem::path XdgAutostart::user_file() const {
  return places_ ? places_->user / kEntryFileName : std::filesystem::path();
}

Status XdgAutostart::enable() {
  if (!places_) return Status::fail(places_.error());
  Outcome<std::string> exe = executable_();
  if (!exe) return Status::fail(exe.error());
  Outcome<std::string> exec = autostart_exec_value(*exe);
  if (!exec) return Status::fail(exec.error());

  std::string_view unquoted = *exe;
  // The trust check needs the bare path, without surrounding quotes. The size test keeps a lone
  // quote character from counting as both ends.
  if (unquoted.size() >= 2 && unquoted.front() == '"' && unquoted.back() == '"') {
    unquoted = unquoted.substr(1, unquoted.size() - 2);
  }
  const bool machine_allowed = trusted_ && trusted_(std::filesystem::path(unquoted));
  // A program that fails the trust check, or an unset check, is treated like a refused write, so
  // the code below goes on to the user's place. Other errors, such as a full disk, stop here with
  // the user's file untouched.
  const int machine_error = machine_allowed ? put_entry(*files_, machine_file(), *exec, WhenMissing::create) : EACCES;
  if (machine_error != 0 && !is_access_refused(machine_error)) {
    return Status::fail(file_error(machine_file(), machine_error));
  }
  // The user's own copy of the entry overrides the machine's at login (a desktop's start-up tool
  // makes one to switch it off), so where there is one it is switched on and refreshed as well.
  const WhenMissing user_missing = machine_error == 0 ? WhenMissing::leave : WhenMissing::create;
  const int user_error = put_entry(*files_, user_file(), *exec, user_missing);
  if (user_error != 0) return Status::fail(file_error(user_file(), user_error));
  return Status::ok();
}

Status XdgAutostart::disable() {
  if (!places_) return Status::fail(places_.error());
  const int machine_error = files_->remove(machine_file());
  // A refused removal is passed over so that the user's file still goes. Success therefore does
  // not prove that the machine's entry is gone; switch_autostart asks is_enabled() afterwards for
  // that reason.
  if (machine_error != 0 && !is_access_refused(machine_error)) {
    return Status::fail(file_error(machine_file(), machine_error));
  }
  const int user_error = files_->remove(user_file());
  if (user_error != 0) return Status::fail(file_error(user_file(), user_error));
  return Status::ok();
}

Outcome<bool> XdgAutostart::is_enabled() {
  if (!places_) return Outcome<bool>::fail(places_.error());
  Outcome<PlaceEntry> machine = read_place(*files_, machine_file());
  if (!machine) return Outcome<bool>::fail(machine.error());
  Outcome<PlaceEntry> user = read_place(*files_, user_file());
  if (!user) return Outcome<bool>::fail(user.error());
  // The command may come from either file, so a user's copy without one does not hide the
  // machine's.
  const bool present = machine->state.has_command || user->state.has_command;
  if (!present) return Outcome<bool>::ok(false);
  // A switch-off in either place wins, whichever place holds the command.
  const bool switched_off = machine->state.switched_off || user->state.switched_off;
  return Outcome<bool>::ok(!switched_off);
}

}  // namespace mossfern
