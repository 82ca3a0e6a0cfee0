/*
 * Checks starting the program at login, from the text of its desktop entry up to the mark in the
 * tray menu. Tables of cases cover the functions that only turn text into text. XdgFixture then
 * runs the real XdgAutostart on two places inside a temporary folder, with file errors and the
 * machine place's check under the test's control. The first-run rules are tried on a recording
 * fake and again, through FirstRunOnDisk, on those real files. Each test has its own folder, but
 * the environment variables changed by one test belong to the whole process and are put back.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "autostart_files.hpp"
#include "autostart_first_run.hpp"
#include "desktop_entry.hpp"
#include "desktop_fakes.hpp"
#include "tray_menu.hpp"
#include "xdg_autostart.hpp"

namespace mossfern {
namespace {

namespace fs = std::filesystem;
using testing::FakeAutostart;
using testing::FakePaths;

// mkdtemp writes the chosen name into the text it is given, so the pattern has to be a writable
// string. The folder goes when the object does, also after a failed ASSERT, which merely returns
// from the test.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "mossfern-desktop-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

// A file that cannot be opened reads as an empty text, so a match with a text that is not empty
// also shows that the file exists.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_text(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The real file system, except that changes in the folders of `refused`, and reads in those of
// `unreadable`, fail with `error`.
class RefusingFiles : public AutostartFiles {
 public:
  // Both sets hold folders and are compared with the file's parent path as written. They are
  // independent: a refused folder can still be read, so a test can ask about an entry that could
  // not be removed, and an unreadable one can still be written.
  std::set<fs::path> refused, unreadable;
  int error = EACCES;
  int read(const fs::path& file, std::string& text) override {
    return unreadable.contains(file.parent_path()) ? error : real_.read(file, text);
  }
  int write_atomic(const fs::path& file, const std::string& text) override {
    return refused.contains(file.parent_path()) ? error : real_.write_atomic(file, text);
  }
  int remove(const fs::path& file) override {
    return refused.contains(file.parent_path()) ? error : real_.remove(file);
  }

 private:
  PosixAutostartFiles real_;
};

// ---- the desktop file ------------------------------------------------------------------------

TEST(AutostartExecValue, QuotesAndEscapesThePath) {
  struct Case {
    std::string path, expected;
  };
  // The path that arrives in quotes must leave with one pair, not two. In the third row the single
  // backslash before d ends up as four: escaping makes it two, doubling makes it four. The dollar
  // sign gets one backslash, doubled to two.
  for (const Case& c : std::vector<Case>{
           {"/usr/bin/mossfern", "\"/usr/bin/mossfern\""},
           {"\"/opt/Moss Fern/mossfern\"", "\"/opt/Moss Fern/mossfern\""},
           // ` $ \ get a backslash inside the quotes, then every backslash is doubled.
           {"/opt/a$b`c\\d", "\"/opt/a\\\\$b\\\\`c\\\\\\\\d\""},
           {"/opt/Mèo/mossfern", "\"/opt/Mèo/mossfern\""},
       }) {
    Outcome<std::string> value = autostart_exec_value(c.path);
    ASSERT_TRUE(value) << c.path << ": " << value.error();
    EXPECT_EQ(*value, c.expected) << c.path;
  }
}

TEST(AutostartExecValue, RefusesUnsafePaths) {
  // The length 4 keeps the zero byte, at which the text would otherwise end. A line break would
  // let a path add a line of its own to the entry, here Hidden=true. The two quotes alone are an
  // empty path once unquoted, and the last two paths are not valid UTF-8.
  for (const std::string& path : {std::string(), std::string("\"\""), std::string("/a\"b"),
                                  std::string("/a\0b", 4), std::string("/a\nHidden=true"), std::string("/a\rb"),
                                  // No spelling of these survives the launchers' reading unchanged.
                                  std::string("/opt/100%/mossfern"), std::string("/opt/%f"),
                                  std::string("/opt/\xff\xfe/mossfern"), std::string("/opt/M\xe8o")}) {
    EXPECT_FALSE(autostart_exec_value(path)) << path;
  }
}

TEST(AutostartEntry, WrittenTextReadsBackAsSwitchedOn) {
  const std::string text = autostart_entry_text("Mossfern", "\"/usr/bin/mossfern\"");
  // The line breaks on both sides make this match a whole line, so a longer value or a key that
  // merely ends the same way does not pass.
  EXPECT_NE(text.find("\nExec=\"/usr/bin/mossfern\"\n"), std::string::npos);
  EXPECT_NE(text.find("\nName=Mossfern\n"), std::string::npos);
  Outcome<AutostartEntryState> state = parse_autostart_entry(text);
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->has_command);
  EXPECT_FALSE(state->switched_off);
}

TEST(AutostartEntry, ParsesCommandAndSwitchOff) {
  struct Case {
    const char* text;
    bool ok, has_command, switched_off;
  };
  // Keys count only inside the [Desktop Entry] group: those under [Other] or an action are passed
  // over, and a text without the group is an error. A group without Exec is still readable, just
  // without a command. Either Hidden=true or the GNOME key set to false switches the entry off,
  // whatever the other one says.
  for (const Case& c : std::vector<Case>{
           {"[Desktop Entry]\nExec=x\n", true, true, false},
           {"[Desktop Entry]\nExec=x\nHidden=true\n", true, true, true},
           {"[Desktop Entry]\nHidden = true\r\n", true, false, true},
           {"# note\n[Desktop Entry]\nHidden=false\nExec=x\n", true, true, false},
           {"[Other]\nExec=x\nHidden=true\n[Desktop Entry]\nName=M\n", true, false, false},
           // GNOME's start-up tool switches an entry off with a key of its own.
           {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=false\n", true, true, true},
           {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled = false\r\nHidden=false\n", true, true, true},
           {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=true\n", true, true, false},
           {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=true\nHidden=true\n", true, true, true},
           {"[Desktop Entry]\nExec=x\n#X-GNOME-Autostart-enabled=false\n", true, true, false},
           {"[Desktop Entry]\nExec=x\n[Desktop Action a]\nX-GNOME-Autostart-enabled=false\n", true, true, false},
           {"Exec=x\n", false, false, false},
           {"", false, false, false},
       }) {
    Outcome<AutostartEntryState> state = parse_autostart_entry(c.text);
    ASSERT_EQ(state.has_value(), c.ok) << c.text;
    // A refused text leaves no state to look into.
    if (!c.ok) continue;
    EXPECT_EQ(state->has_command, c.has_command) << c.text;
    EXPECT_EQ(state->switched_off, c.switched_off) << c.text;
  }
}

// A file as a desktop's start-up tool leaves it: translations, comments, keys of its own, an action.
const std::string kGnomeEntry =
    "# Written by the start-up tool\n"
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Mossfern\n"
    "Name[vi]=Mossfern (tiện ích)\n"
    "Comment[vi]=Nhật ký chăm sóc\n"
    "Exec=\"/old/place/mossfern\"\n"
    "X-GNOME-Autostart-enabled=false\n"
    "X-GNOME-Autostart-Delay=10\n"
    "\n"
    "[Desktop Action show]\n"
    "Exec=/somewhere/else\n"
    "Hidden=true\n";

TEST(AutostartEntry, ARewriteChangesOnlyTheProgramsOwnKeys) {
  struct Case {
    const char* name;
    std::string existing, expected;
  };
  const std::string exec = "\"/usr/bin/mossfern\"";
  const std::string fresh = autostart_entry_text("Mossfern", exec);
  // Keys already there are rewritten where they stand, and missing ones are added after the
  // group's last key, before the blank line. The GNOME key is turned to true where it exists but
  // is never added. In the row with \r\n endings, Hidden keeps its ending while the last line,
  // which had none, gets \n. Texts without the entry group are replaced whole.
  for (const Case& c : std::vector<Case>{
           {"gnome_switch_off_turned_on",
            kGnomeEntry,
            "# Written by the start-up tool\n[Desktop Entry]\nType=Application\nName=Mossfern\n"
            "Name[vi]=Mossfern (tiện ích)\nComment[vi]=Nhật ký chăm sóc\n"
            "Exec=\"/usr/bin/mossfern\"\nX-GNOME-Autostart-enabled=true\nX-GNOME-Autostart-Delay=10\n"
            "Terminal=false\nHidden=false\n\n[Desktop Action show]\nExec=/somewhere/else\nHidden=true\n"},
           {"own_file_unchanged", fresh, fresh},
           {"line_endings_and_spacing_kept_elsewhere",
            "[Desktop Entry]\r\nHidden = true\r\nX-KDE-Thing=1\r\nExec=x",
            "[Desktop Entry]\r\nHidden=false\r\nX-KDE-Thing=1\r\nExec=\"/usr/bin/mossfern\"\n"
            "Type=Application\nName=Mossfern\nTerminal=false\n"},
           {"second_copies_of_own_keys_dropped",
            "[Desktop Entry]\nExec=a\nExec=b\nHidden=true\nType=Application\nName=Mossfern\nTerminal=false\n",
            "[Desktop Entry]\nExec=\"/usr/bin/mossfern\"\nHidden=false\nType=Application\nName=Mossfern\n"
            "Terminal=false\n"},
           {"missing_keys_join_the_entry_group_not_the_next",
            "# c\n[Desktop Entry]\n# inside\nName[de]=M\n\n[Other]\nA=1\n",
            "# c\n[Desktop Entry]\n# inside\nName[de]=M\nType=Application\nName=Mossfern\nExec=\"/usr/bin/mossfern\"\n"
            "Terminal=false\nHidden=false\n\n[Other]\nA=1\n"},
           {"not_an_entry_replaced", "garbage\nHidden=true\n", fresh},
           {"empty_file_replaced", "", fresh},
       }) {
    const std::string rewritten = autostart_entry_refreshed(c.existing, "Mossfern", exec);
    EXPECT_EQ(rewritten, c.expected) << c.name;
    Outcome<AutostartEntryState> state = parse_autostart_entry(rewritten);
    ASSERT_TRUE(state) << c.name;
    EXPECT_TRUE(state->has_command && !state->switched_off) << c.name;
  }
}

// ---- the two places --------------------------------------------------------------------------

struct XdgFixture : ::testing::Test {
  // Has to stay above places, which builds its paths from it; autostart in turn needs places and
  // files to exist.
  TempDir root;
  RefusingFiles files;
  std::string executable = "/usr/lib/mossfern/mossfern";
  bool held_by_root = true;  // what the machine place's check answers
  fs::path checked;          // the path it was asked about
  AutostartPlaces places{root.path / "etc/xdg/autostart", root.path / "home/.config/autostart"};
  // The callbacks read the fixture's members when they are called, so a test can change executable
  // or held_by_root after set-up, for instance to play a program that has moved.
  XdgAutostart autostart{places, [this] { return Outcome<std::string>::ok(executable); }, files,
                         [this](const fs::path& path) {
                           checked = path;
                           return held_by_root;
                         }};

  fs::path machine_file() const { return places.machine / "Mossfern.desktop"; }
  fs::path user_file() const { return places.user / "Mossfern.desktop"; }
  // An error is recorded as a test failure and not just turned into false, so a test that expects
  // false cannot pass because the question failed. Tests that want the error call is_enabled
  // directly.
  bool enabled() {
    Outcome<bool> answer = autostart.is_enabled();
    EXPECT_TRUE(answer) << answer.error();
    return answer && *answer;
  }
};

TEST_F(XdgFixture, EnableWritesTheMachinePlaceFirst) {
  ASSERT_TRUE(autostart.enable());
  EXPECT_EQ(read_text(machine_file()), autostart_entry_text("Mossfern", "\"/usr/lib/mossfern/mossfern\""));
  EXPECT_FALSE(fs::exists(user_file()));
  EXPECT_TRUE(enabled());
  EXPECT_FALSE(fs::exists(machine_file().string() + ".tmp"));
}

TEST_F(XdgFixture, RefusedMachinePlaceFallsBackToTheUserPlace) {
  for (int error : {EACCES, EPERM, EROFS}) {
    // Clears the user file of the previous round; otherwise it could satisfy the check below
    // without any fall-back for this error.
    fs::remove_all(root.path / "home");
    files.refused = {places.machine};
    files.error = error;
    ASSERT_TRUE(autostart.enable()) << error;
    EXPECT_TRUE(fs::exists(user_file())) << error;
    EXPECT_FALSE(fs::exists(machine_file()));
  }
}

TEST_F(XdgFixture, AnExecutableOthersCouldChangeNeverGoesIntoTheMachinePlace) {
  held_by_root = false;
  executable = "\"/usr/lib/mossfern/mossfern\"";
  ASSERT_TRUE(autostart.enable());
  // The executable was given in quotes, but the check has to be asked about the bare path.
  EXPECT_EQ(checked, "/usr/lib/mossfern/mossfern");
  EXPECT_FALSE(fs::exists(places.machine));
  EXPECT_EQ(read_text(user_file()), autostart_entry_text("Mossfern", "\"/usr/lib/mossfern/mossfern\""));
  EXPECT_TRUE(enabled());

  // As with a refused machine place, a failing user place is the error (here for a moved program,
  // whose entry has to be written again).
  files.refused = {places.user};
  executable = "/opt/mossfern/mossfern";
  EXPECT_FALSE(autostart.enable());
  EXPECT_FALSE(fs::exists(places.machine));
}

TEST_F(XdgFixture, ALinkPlantedAtTheTemporaryNameIsNotWrittenThrough) {
  const fs::path outside = root.path / "outside";
  write_text(outside, "keep");
  fs::create_directories(places.machine);
  // Opening this name for writing in the usual way would follow the link and overwrite the file
  // outside, so the text read back from there shows whether that happened.
  fs::create_symlink(outside, machine_file().string() + ".tmp");
  ASSERT_TRUE(autostart.enable());
  EXPECT_EQ(read_text(outside), "keep");
  EXPECT_EQ(read_text(machine_file()), autostart_entry_text("Mossfern", "\"/usr/lib/mossfern/mossfern\""));
  // exists follows links, and the file outside is still there, so false means that the link itself
  // is gone.
  EXPECT_FALSE(fs::exists(machine_file().string() + ".tmp"));
}

TEST_F(XdgFixture, EnableFailures) {
  files.refused = {places.machine};
  files.error = EIO;  // not a refusal: no fall-back
  Status other = autostart.enable();
  ASSERT_FALSE(other);
  EXPECT_NE(other.error().find("Mossfern.desktop"), std::string::npos) << other.error();
  EXPECT_FALSE(fs::exists(user_file()));

  files.refused = {places.machine, places.user};
  files.error = EACCES;
  EXPECT_FALSE(autostart.enable());

  files.refused.clear();
  // Now both places accept writes, so the failure comes from the path: a quote inside it cannot go
  // into an Exec value. Nothing may be written before that is found out.
  executable = "/opt/\"odd\"/mossfern";
  EXPECT_FALSE(autostart.enable());
  EXPECT_FALSE(fs::exists(machine_file()));
}

TEST_F(XdgFixture, IsEnabledOverBothPlaces) {
  const std::string entry = "[Desktop Entry]\nType=Application\nExec=\"/x\"\n";
  const std::string hidden_entry = entry + "Hidden=true\n";
  const std::string switch_off_only = "[Desktop Entry]\nHidden=true\n";
  struct Case {
    const char* name;
    std::optional<std::string> machine, user;
    std::optional<bool> expected;  // nullopt: the question fails
  };
  // Where both files exist, the user's decides: a bare Hidden=true there, without a command, is
  // enough to switch off the machine's entry. A missing file is no error, but one that is no
  // desktop entry makes the question fail instead of counting as off.
  for (const Case& c : std::vector<Case>{
           {"neither", {}, {}, false},
           {"machine_only", entry, {}, true},
           {"user_only", {}, entry, true},
           {"user_switches_machine_off", entry, switch_off_only, false},
           {"user_copy_switched_off", entry, hidden_entry, false},
           {"machine_switched_off", hidden_entry, {}, false},
           {"user_switched_off", {}, hidden_entry, false},
           {"switch_off_without_command", switch_off_only, {}, false},
           {"user_switch_on_kept", entry, entry + "Hidden=false\n", true},
           {"not_a_desktop_file", "garbage", {}, std::nullopt},
       }) {
    // Takes away the files of the previous row; write_text creates the folders again as needed.
    fs::remove_all(root.path);
    if (c.machine) write_text(machine_file(), *c.machine);
    if (c.user) write_text(user_file(), *c.user);
    Outcome<bool> answer = autostart.is_enabled();
    ASSERT_EQ(answer.has_value(), c.expected.has_value()) << c.name;
    if (c.expected) {
      EXPECT_EQ(*answer, *c.expected) << c.name;
    }
  }
}

TEST_F(XdgFixture, EnableRewritesOnlyItsOwnKeysAndSwitchesTheUsersCopyOnToo) {
  const std::string site = "# site note\n[Desktop Entry]\nExec=/old/mossfern\nX-Site=1\n";
  write_text(machine_file(), site);
  write_text(user_file(), kGnomeEntry);
  ASSERT_FALSE(enabled());
  ASSERT_TRUE(autostart.enable());
  const std::string exec = "\"/usr/lib/mossfern/mossfern\"";
  EXPECT_EQ(read_text(machine_file()), autostart_entry_refreshed(site, "Mossfern", exec));
  EXPECT_NE(read_text(machine_file()).find("# site note\n[Desktop Entry]\nExec=" + exec + "\nX-Site=1\n"),
            std::string::npos);
  // GNOME's copy in the user place would still hold it off at login.
  EXPECT_EQ(read_text(user_file()), autostart_entry_refreshed(kGnomeEntry, "Mossfern", exec));
  EXPECT_TRUE(enabled());

  // A file that cannot be read is not written over blindly.
  const std::string before = read_text(user_file());
  // With the program moved, the user's entry would need a new Exec line. Only reads fail here,
  // writes would succeed, so the unchanged file shows that enable gave up on its own.
  executable = "/opt/mossfern/mossfern";
  files.unreadable = {places.user};
  files.error = EIO;
  Status refused = autostart.enable();
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find(user_file().string()), std::string::npos) << refused.error();
  files.unreadable.clear();
  EXPECT_EQ(read_text(user_file()), before);
}

// The machine's entry is on and readable, but the user's file might switch it off. As long as that
// file cannot be read the answer is unknown, so neither true nor false will do.
TEST_F(XdgFixture, UnreadablePlaceMakesTheQuestionFail) {
  ASSERT_TRUE(autostart.enable());
  files.unreadable = {places.user};
  files.error = EIO;
  EXPECT_FALSE(autostart.is_enabled());
}

TEST_F(XdgFixture, DisableRemovesBothAndPassesOverARefusedMachinePlace) {
  ASSERT_TRUE(autostart.disable()) << "nothing to remove counts as done";

  write_text(machine_file(), "[Desktop Entry]\nExec=x\n");
  write_text(user_file(), "[Desktop Entry]\nExec=x\n");
  files.refused = {places.machine};
  ASSERT_TRUE(autostart.disable());
  EXPECT_FALSE(fs::exists(user_file()));
  // Reported as done, yet the machine's entry still starts the program: the tray asks again.
  EXPECT_TRUE(enabled());

  files.refused.clear();
  ASSERT_TRUE(autostart.disable());
  EXPECT_FALSE(enabled());

  write_text(user_file(), "[Desktop Entry]\nExec=x\n");
  // The same refusal that is passed over in the machine place is an error in the user place.
  files.refused = {places.user};
  EXPECT_FALSE(autostart.disable());
}

TEST(AutostartPlaces, FollowTheEnvironment) {
  struct Case {
    const char* dirs;
    const char* config_home;
    const char* home;
    const char* machine;
    const char* user;
  };
  // Copies the value, because the pointer from getenv may not outlive a later setenv. Not set and
  // set to nothing stay apart, so that each variable can be restored exactly.
  const auto keep = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto saved_dirs = keep("XDG_CONFIG_DIRS"), saved_config = keep("XDG_CONFIG_HOME"), saved_home = keep("HOME");
  const auto set = [](const char* name, const char* value) {
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  };
  // The first absolute folder in the list gives the machine place: relative:/etc/xdg leads to
  // /etc/xdg. A relative or empty XDG_CONFIG_HOME counts as not set and gives way to .config in
  // the home folder.
  for (const Case& c : std::vector<Case>{
           {nullptr, nullptr, "/home/u", "/etc/xdg/autostart", "/home/u/.config/autostart"},
           {"/opt/xdg:/etc/xdg", "/cfg", "/home/u", "/opt/xdg/autostart", "/cfg/autostart"},
           {"relative:/etc/xdg", "relative", "/home/u", "/etc/xdg/autostart", "/home/u/.config/autostart"},
           {"", "", "/home/u", "/etc/xdg/autostart", "/home/u/.config/autostart"},
       }) {
    set("XDG_CONFIG_DIRS", c.dirs);
    set("XDG_CONFIG_HOME", c.config_home);
    set("HOME", c.home);
    Outcome<AutostartPlaces> places = autostart_places_from_environment();
    ASSERT_TRUE(places);
    EXPECT_EQ(places->machine, c.machine);
    EXPECT_EQ(places->user, c.user);
  }
  set("XDG_CONFIG_DIRS", saved_dirs ? saved_dirs->c_str() : nullptr);
  set("XDG_CONFIG_HOME", saved_config ? saved_config->c_str() : nullptr);
  set("HOME", saved_home ? saved_home->c_str() : nullptr);
}

TEST(RunningExecutable, ReplacedProgramFileNamesItsNewCopy) {
  TempDir root;
  const std::string odd = (root.path / "mossfern (deleted)").string();
  write_text(odd, "");  // a program file that really carries the suffix
  const std::string updated = (root.path / "bin/mossfern").string();
  // Linux adds " (deleted)" to the link target of a running program whose file was removed or
  // replaced. The suffix is cut off in the first row, where no file has the longer name, but kept
  // for odd, which exists under that very name. The last row has nothing in front of the suffix,
  // and cutting it would leave an empty path.
  for (const auto& [target, expected] : std::vector<std::pair<std::string, std::string>>{
           {updated + " (deleted)", updated},
           {updated, updated},
           {odd, odd},
           {" (deleted)", " (deleted)"},
       }) {
    EXPECT_EQ(executable_from_link_target(target), expected) << target;
  }
  Outcome<std::string> running = running_executable_path();
  ASSERT_TRUE(running) << running.error();
  EXPECT_TRUE(fs::exists(*running)) << *running;
}

// ---- first run with a recording facility ---------------------------------------------------------

struct FirstRunCase {
  const char* name;
  bool marker;
  bool enabled;
  std::optional<std::string> question_error, enable_error;
  int expected_enables;
  bool expected_marker;
};

class FirstRunTest : public ::testing::TestWithParam<FirstRunCase> {};

// Without the marker the first run calls enable whatever the present state, and writes the marker
// only if that succeeds. With the marker it calls enable just to refresh an entry that is on:
// marker present and enabled false give 0 calls, so a user's switch-off lasts. A question that
// fails also gives 0 calls. Nothing here may ever call disable.
TEST_P(FirstRunTest, FollowsMarkerAndState) {
  const FirstRunCase& c = GetParam();
  TempDir root;
  FakePaths paths;
  paths.folder = root.path / "data" / "com.nimbrel.mossfern";  // not there yet: created on demand
  if (c.marker) write_text(*paths.folder / "autostart.init", "1");
  FakeAutostart autostart;
  autostart.enabled = c.enabled;
  autostart.question_error = c.question_error;
  autostart.enable_error = c.enable_error;

  autostart_first_run(AppHandle{&paths, nullptr, nullptr, nullptr, &autostart});
  EXPECT_EQ(autostart.enable_calls, c.expected_enables);
  EXPECT_EQ(autostart.disable_calls, 0);
  const fs::path marker = *paths.folder / "autostart.init";
  ASSERT_EQ(fs::exists(marker), c.expected_marker);
  if (c.expected_marker) {
    EXPECT_EQ(read_text(marker), "1");
  }
}

// The last argument makes each row's name part of the test's name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstRunTest,
    ::testing::Values(FirstRunCase{"first_start_enables", false, false, {}, {}, 1, true},
                      FirstRunCase{"first_start_enable_fails_no_marker", false, false, {}, "denied", 1, false},
                      FirstRunCase{"marker_lost_enables_again", false, true, {}, {}, 1, true},
                      FirstRunCase{"enabled_is_refreshed", true, true, {}, {}, 1, true},
                      FirstRunCase{"refresh_failure_ignored", true, true, {}, "denied", 1, true},
                      FirstRunCase{"switched_off_stays_off", true, false, {}, {}, 0, true},
                      FirstRunCase{"unanswered_stays_as_is", true, false, "unreadable", {}, 0, true}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(FirstRun, UnknownDataFolderTouchesNothing) {
  FakePaths paths;  // no folder
  FakeAutostart autostart;
  // Without the folder there is no telling whether a marker exists, so not even the question is
  // asked: a sum of 0 rules out all three calls.
  autostart_first_run(AppHandle{&paths, nullptr, nullptr, nullptr, &autostart});
  EXPECT_EQ(autostart.enable_calls + autostart.disable_calls + autostart.question_calls, 0);
}

// ---- first run over real places ----------------------------------------------------------------

struct FirstRunOnDisk : XdgFixture {
  FakePaths paths;
  AppHandle app{&paths, nullptr, nullptr, nullptr, &autostart};
  FirstRunOnDisk() { paths.folder = root.path / "data"; }
  fs::path marker() const { return *paths.folder / "autostart.init"; }
};

TEST_F(FirstRunOnDisk, MachineRefusedWritesTheUserPlaceAndTheMarker) {
  files.refused = {places.machine};
  autostart_first_run(app);
  EXPECT_TRUE(fs::exists(user_file()));
  EXPECT_FALSE(fs::exists(machine_file()));
  EXPECT_EQ(read_text(marker()), "1");
}

TEST_F(FirstRunOnDisk, FailedFirstSwitchOnIsRetriedAtTheNextStart) {
  files.refused = {places.machine, places.user};
  // With both places refusing, no marker is left behind, so the second call below acts as a first
  // start again.
  autostart_first_run(app);
  EXPECT_FALSE(fs::exists(marker()));
  files.refused.clear();
  autostart_first_run(app);
  EXPECT_TRUE(enabled());
  EXPECT_TRUE(fs::exists(marker()));
}

TEST_F(FirstRunOnDisk, MovedExecutableIsRefreshed) {
  autostart_first_run(app);
  // The marker is there and the entry is on, so the second run may write the new path.
  executable = "/home/u/Apps/mossfern";
  autostart_first_run(app);
  EXPECT_NE(read_text(machine_file()).find("Exec=\"/home/u/Apps/mossfern\"\n"), std::string::npos);
}

TEST_F(FirstRunOnDisk, UserSwitchOffStaysOffUntouchedAndUnmarked) {
  autostart_first_run(app);
  const std::string machine_before = read_text(machine_file());
  // Covers both ways of switching off: Hidden=true and the GNOME key. The second text even names
  // another executable, yet it must not be refreshed, since that would switch it on again. Setting
  // up the desktop must leave both files as they are and show the menu item without its mark.
  for (const std::string& user_off :
       {std::string("[Desktop Entry]\nExec=\"/usr/lib/mossfern/mossfern\"\nHidden=true\n"), kGnomeEntry}) {
    write_text(user_file(), user_off);
    testing::FakeTrayPlatform platform;
    DesktopTray tray{app, &platform, nullptr, nullptr};
    IconImage icon{1, 1, {0, 0, 0, 0}};
    ASSERT_TRUE(setup_desktop(tray, &icon));
    EXPECT_EQ(read_text(user_file()), user_off);
    EXPECT_EQ(read_text(machine_file()), machine_before);
    EXPECT_FALSE(enabled());
    EXPECT_FALSE(platform.marks["autostart"]) << user_off;
  }
}

TEST_F(FirstRunOnDisk, UnknownDataFolderWritesNothing) {
  paths.folder.reset();
  // Neither place nor the data folder may come into being, not even as an empty folder.
  autostart_first_run(app);
  EXPECT_FALSE(fs::exists(root.path / "etc"));
  EXPECT_FALSE(fs::exists(root.path / "home"));
  EXPECT_FALSE(fs::exists(root.path / "data"));
}

// Nothing is switched on in the fresh folder, so the mark can be set only if the first run has
// enabled autostart before the menu asks for the state. The other way round, the first start would
// show it as off.
TEST_F(FirstRunOnDisk, SetupRunsTheFirstRunBeforeMarkingTheMenu) {
  testing::FakeTrayPlatform platform;
  DesktopTray tray{app, &platform, nullptr, nullptr};
  IconImage icon{1, 1, {0, 0, 0, 0}};
  ASSERT_TRUE(setup_desktop(tray, &icon));
  EXPECT_TRUE(fs::exists(marker()));
  EXPECT_TRUE(platform.marks["autostart"]);
}

}  // namespace
}  // namespace mossfern
