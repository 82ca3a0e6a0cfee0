/*
 * Exercises reading and writing of text files that are limited to the paths put into an
 * AllowedPaths. Each test allows some paths in a fresh temporary folder, then reads or writes
 * through the functions under test and compares the exact error or the bytes on disk. Many tests
 * end by listing the folder, which reveals any temporary file a write left behind. Links, replaced
 * files, pipes and devices are made with system calls to show what a path may turn into after it
 * was picked.
 */
#include "text_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

namespace mossfern::shell {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder with one file, picked.json, and one subfolder, sub. The allowed
// set starts empty, so a test reaches nothing before it calls allow.
class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart; the removal below clears
    // what an earlier run with the same id may have left.
    dir = fs::temp_directory_path() / ("mossfern-shell-files-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    write(dir / "picked.json", "{\"pets\":[]}");
  }
  void TearDown() override { fs::remove_all(dir); }
  // Writes directly, around the code under test, so a test can prepare or replace files that are
  // not allowed.
  static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // Names only the folder's direct entries. Tests compare the whole set, so an extra file fails
  // them as much as a missing one.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
  }
  fs::path dir;
  AllowedPaths allowed;
};

TEST_F(TextFiles, OnlyPickedPathsInCanonicalFormAreReachable) {
  const std::string picked = (dir / "picked.json").string();
  EXPECT_EQ(read_allowed_text_file(allowed, picked).error(), "forbidden path: " + picked);
  EXPECT_EQ(write_allowed_text_file(allowed, picked, "x").error(), "forbidden path: " + picked);

  // Allowed by a detour on purpose: the path is reduced to its canonical form, and the other
  // spellings below must lead to the same entry.
  allowed.allow(dir / "sub" / ".." / "picked.json");
  fs::create_symlink(dir / "picked.json", dir / "link.json");
  for (const fs::path& same : {dir / "picked.json", dir / "sub/../picked.json", fs::path(dir.string() + "//picked.json"),
                               dir / "link.json"}) {
    EXPECT_TRUE(allowed.permits(same)) << same;
  }
  // Allowing a file opens neither its neighbours nor a folder beside it.
  for (const fs::path& other : {dir / "other.json", dir / "sub", fs::path("picked.json"), fs::path()}) {
    EXPECT_FALSE(allowed.permits(other)) << other;
  }
  EXPECT_EQ(read_allowed_text_file(allowed, picked).value(), "{\"pets\":[]}");
}

TEST_F(TextFiles, ASaveTargetThatDoesNotExistYetCanBeWrittenThenRead) {
  const std::string target = (dir / "mossfern-sao-luu-2024-03-05.json").string();
  allowed.allow(target);
  // Fixes the mask so that the expected mode does not depend on who runs the tests: 0666 without
  // 022 is 0644. The old mask is put back because it belongs to the whole process.
  const mode_t before = umask(022);
  ASSERT_TRUE(write_allowed_text_file(allowed, target, "Mèo \U0001F408").is_ok());
  umask(before);
  // A new file gets the usual mode, not the private one of a temporary file.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(read_allowed_text_file(allowed, target).value(), "Mèo \U0001F408");
  // Empty text is a valid content: it replaces the longer one completely and reads back as a
  // success, not as an error.
  ASSERT_TRUE(write_allowed_text_file(allowed, target, "").is_ok());
  EXPECT_EQ(read_allowed_text_file(allowed, target).value(), "");
  EXPECT_EQ(entries(), (std::set<std::string>{"mossfern-sao-luu-2024-03-05.json", "picked.json", "sub"}));
}

TEST_F(TextFiles, AWriteTouchesNoOtherFileAndKeepsTheTargetsPermissions) {
  const std::string target = (dir / "picked.json").string();
  // Names that a writer might easily choose for its temporary file; both must survive with their
  // content.
  write(target + ".part", "the user's own file");
  write(target + ".tmp", "another one");
  // 0600 differs from the 0644 a new file would get, so the check below can tell kept permissions
  // from default ones.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  allowed.allow(target);
  ASSERT_TRUE(write_allowed_text_file(allowed, target, "{\"pets\":[1]}").is_ok());
  EXPECT_EQ(read_allowed_text_file(allowed, target).value(), "{\"pets\":[1]}");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  std::ifstream part(target + ".part");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(part), {}), "the user's own file");
  EXPECT_EQ(entries(), (std::set<std::string>{"picked.json", "picked.json.part", "picked.json.tmp", "sub"}));

  // A folder in the way: the write fails and leaves no temporary file behind.
  allowed.allow(dir / "sub");
  EXPECT_NE(write_allowed_text_file(allowed, (dir / "sub").string(), "x").error().find("cannot write"),
            std::string::npos);
  EXPECT_EQ(entries(), (std::set<std::string>{"picked.json", "picked.json.part", "picked.json.tmp", "sub"}));
}

TEST_F(TextFiles, FailuresAreReportedNotHidden) {
  const std::string binary = (dir / "photo.bin").string();
  // The length is given because the bytes include a NUL, at which a string built from the bare
  // literal would stop.
  write(binary, std::string("\xff\xfe\x00\x01", 4));
  allowed.allow(binary);
  EXPECT_EQ(read_allowed_text_file(allowed, binary).error(), "not a UTF-8 text file: " + binary);

  // A folder picked in the folder dialog is not an empty text.
  allowed.allow(dir / "sub");
  EXPECT_EQ(read_allowed_text_file(allowed, (dir / "sub").string()).error(),
            "cannot read " + (dir / "sub").string() + ": Is a directory");

  // The folder is missing too. Allowing such a path works, but a write does not create the folder.
  const std::string gone = (dir / "missing" / "x.json").string();
  allowed.allow(gone);
  EXPECT_NE(read_allowed_text_file(allowed, gone).error().find("cannot open " + gone), std::string::npos);
  EXPECT_NE(write_allowed_text_file(allowed, gone, "x").error().find("cannot write " + gone), std::string::npos);
}

// Looks for a gap between checking a path and opening it: one thread keeps turning the link while
// this one reads through it. A read may be refused or return the picked text, but never the secret
// one.
TEST_F(TextFiles, ALinkFlippedBetweenCheckAndOpenNeverReadsAnUnpickedFile) {
  write(dir / "secret.json", "{\"secret\":true}");
  const std::string picked_text = "{\"pets\":[]}";
  allowed.allow(dir / "picked.json");
  fs::create_symlink(dir / "picked.json", dir / "link.json");
  std::atomic<bool> stop{false};
  std::thread flipper([&] {
    // Each flip is one rename, so the link always exists and points one way or the other.
    for (bool to_secret = true; !stop; to_secret = !to_secret) {
      // A link cannot be created over an existing name, so it is made as flip.json and renamed
      // onto link.json. The rename also frees flip.json for the next round.
      fs::create_symlink(to_secret ? dir / "secret.json" : dir / "picked.json", dir / "flip.json");
      fs::rename(dir / "flip.json", dir / "link.json");
    }
  });
  int picked_reads = 0, refused = 0, secret_reads = 0;
  for (int i = 0; i < 20'000; ++i) {
    const auto text = read_allowed_text_file(allowed, (dir / "link.json").string());
    if (!text) ++refused;
    else if (*text == picked_text) ++picked_reads;
    else ++secret_reads;
  }
  // The thread must be joined before the function ends; destroying a std::thread that is still
  // joinable terminates the program.
  stop = true;
  flipper.join();
  EXPECT_EQ(secret_reads, 0) << picked_reads << " picked, " << refused << " refused";
  // Without this, a reader that refused everything would pass the test.
  EXPECT_GT(picked_reads, 0);
}

TEST_F(TextFiles, WritingThroughALinkWritesThePickedFileAndKeepsTheLink) {
  allowed.allow(dir / "picked.json");
  fs::create_symlink(dir / "picked.json", dir / "link.json");
  ASSERT_TRUE(write_allowed_text_file(allowed, (dir / "link.json").string(), "{\"pets\":[2]}").is_ok());
  // Replacing the path as given would have put a regular file where the link was and left
  // picked.json with its old text.
  EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
  std::ifstream in(dir / "picked.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"pets\":[2]}");
  // The file we wrote is the picked one from now on.
  EXPECT_EQ(read_allowed_text_file(allowed, (dir / "picked.json").string()).value(), "{\"pets\":[2]}");
}

TEST_F(TextFiles, AFileSwappedInUnderThePickedNameIsNotRead) {
  allowed.allow(dir / "picked.json");
  write(dir / "other.json", "{\"other\":1}");
  // The name stays the same but now leads to another file. Permission belongs to the file that was
  // picked, so the name alone is not enough.
  fs::rename(dir / "other.json", dir / "picked.json");
  EXPECT_EQ(read_allowed_text_file(allowed, (dir / "picked.json").string()).error(),
            "cannot read " + (dir / "picked.json").string() + ": the file has been replaced since it was picked");
  allowed.allow(dir / "picked.json");  // picked again in the dialog
  EXPECT_EQ(read_allowed_text_file(allowed, (dir / "picked.json").string()).value(), "{\"other\":1}");
}

TEST_F(TextFiles, OnlyRegularFilesOfAtMost64MiBAreRead) {
  const fs::path fifo = dir / "pipe.json";
  // Opening a pipe for reading normally waits for a writer, so the type has to be found out
  // without such a wait.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path big = dir / "big.json";
  {
    std::ofstream(big) << "";
    // One byte above the limit, the smallest size that is refused. The file is extended without
    // writing its content, and only after the stream above has closed it.
    fs::resize_file(big, kMaxTextFileBytes + 1);
  }
  // Nobody writes into the pipe, and the device never ends: a read that tried would hang or
  // fill the memory.
  const struct {
    fs::path path;
    std::string reason;
  } refused[] = {{fifo, "not a regular file"}, {"/dev/zero", "not a regular file"}, {big, "larger than 64 MiB"}};
  for (const auto& c : refused) {
    allowed.allow(c.path);
    EXPECT_EQ(read_allowed_text_file(allowed, c.path.string()).error(), "cannot read " + c.path.string() + ": " + c.reason);
  }
}

TEST_F(TextFiles, OnlyRegularFilesAreReplaced) {
  const fs::path fifo = dir / "pipe.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    fs::path path;
    std::string reason;
    // The type the entry must still have after the refusal; a replacement by rename would turn it
    // into a regular file.
    fs::file_type stays;
  };
  std::vector<Case> refused = {{fifo, "not a regular file", fs::file_type::fifo},
                               {dir / "sub", "Is a directory", fs::file_type::directory}};
  // A device node of our own (the null device's numbers); making one needs root, as the tests run.
  const fs::path device = dir / "null.json";
  if (::mknod(device.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0) {
    refused.push_back({device, "not a regular file", fs::file_type::character});
  } else {
    write(device, "");  // keeps the folder's listing the same
  }
  for (const auto& c : refused) {
    allowed.allow(c.path);
    EXPECT_EQ(write_allowed_text_file(allowed, c.path.string(), "{}").error(), "cannot write " + c.path.string() + ": " + c.reason);
    // symlink_status looks at the entry itself and follows no link.
    EXPECT_EQ(fs::symlink_status(c.path).type(), c.stays) << c.path;
  }
  // A link to a regular file still leads to it.
  fs::create_symlink(dir / "picked.json", dir / "link.json");
  // Allowing the link allows the file it points to, which is why the read by its own name succeeds
  // below.
  allowed.allow(dir / "link.json");
  ASSERT_TRUE(write_allowed_text_file(allowed, (dir / "link.json").string(), "{\"pets\":[3]}").is_ok());
  EXPECT_EQ(read_allowed_text_file(allowed, (dir / "picked.json").string()).value(), "{\"pets\":[3]}");
  EXPECT_EQ(entries(), (std::set<std::string>{"link.json", "null.json", "picked.json", "pipe.json", "sub"}));
}

TEST_F(TextFiles, ARewriteKeepsTheOwnerAndDropsSetIdBits) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file away";
  const fs::path target = dir / "picked.json";
  ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  // Set after chown, because changing the owner can clear the set-id bits, and the test would then
  // have nothing to see dropped.
  ASSERT_EQ(::chmod(target.c_str(), 06755), 0);
  allowed.allow(target);
  ASSERT_TRUE(write_allowed_text_file(allowed, target.string(), "{}").is_ok());
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // 06755 loses its two set-id bits and keeps 0755; the owner and group below must come through
  // the rewrite unchanged.
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
}

// A sequence that is cut short fails, and so does one of the right shape whose value UTF-8 does
// not permit.
TEST(Utf8, ValidAndInvalidSequences) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},           {"ascii", true},           {"Lột da", true},       {"\xF0\x9F\x90\x8D", true},
      {"\xC0\xAF", false},  {"\xED\xA0\x80", false},   {"\xE1\xBB", false},    {"\x80", false},
      {"\xF4\x90\x80\x80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace mossfern::shell
