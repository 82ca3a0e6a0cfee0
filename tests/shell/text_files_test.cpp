#include "text_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>

namespace mossfern::shell {
namespace {

namespace fs = std::filesystem;

class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("mossfern-shell-files-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    write(dir / "picked.json", "{\"pets\":[]}");
  }
  void TearDown() override { fs::remove_all(dir); }
  static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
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

  allowed.allow(dir / "sub" / ".." / "picked.json");
  fs::create_symlink(dir / "picked.json", dir / "link.json");
  for (const fs::path& same : {dir / "picked.json", dir / "sub/../picked.json", fs::path(dir.string() + "//picked.json"),
                               dir / "link.json"}) {
    EXPECT_TRUE(allowed.permits(same)) << same;
  }
  for (const fs::path& other : {dir / "other.json", dir / "sub", fs::path("picked.json"), fs::path()}) {
    EXPECT_FALSE(allowed.permits(other)) << other;
  }
  EXPECT_EQ(read_allowed_text_file(allowed, picked).value(), "{\"pets\":[]}");
}

TEST_F(TextFiles, ASaveTargetThatDoesNotExistYetCanBeWrittenThenRead) {
  const std::string target = (dir / "mossfern-sao-luu-2024-03-05.json").string();
  allowed.allow(target);
  const mode_t before = umask(022);
  ASSERT_TRUE(write_allowed_text_file(allowed, target, "Mèo \U0001F408").is_ok());
  umask(before);
  // A new file gets the usual mode, not the private one of a temporary file.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(read_allowed_text_file(allowed, target).value(), "Mèo \U0001F408");
  ASSERT_TRUE(write_allowed_text_file(allowed, target, "").is_ok());
  EXPECT_EQ(read_allowed_text_file(allowed, target).value(), "");
  EXPECT_EQ(entries(), (std::set<std::string>{"mossfern-sao-luu-2024-03-05.json", "picked.json", "sub"}));
}

TEST_F(TextFiles, AWriteTouchesNoOtherFileAndKeepsTheTargetsPermissions) {
  const std::string target = (dir / "picked.json").string();
  write(target + ".part", "the user's own file");
  write(target + ".tmp", "another one");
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
  write(binary, std::string("\xff\xfe\x00\x01", 4));
  allowed.allow(binary);
  EXPECT_EQ(read_allowed_text_file(allowed, binary).error(), "not a UTF-8 text file: " + binary);

  // A folder picked in the folder dialog is not an empty text.
  allowed.allow(dir / "sub");
  EXPECT_EQ(read_allowed_text_file(allowed, (dir / "sub").string()).error(),
            "cannot read " + (dir / "sub").string() + ": Is a directory");

  const std::string gone = (dir / "missing" / "x.json").string();
  allowed.allow(gone);
  EXPECT_NE(read_allowed_text_file(allowed, gone).error().find("cannot open " + gone), std::string::npos);
  EXPECT_NE(write_allowed_text_file(allowed, gone, "x").error().find("cannot write " + gone), std::string::npos);
}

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
