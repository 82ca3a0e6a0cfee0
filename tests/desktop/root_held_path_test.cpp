/*
 * Checks which paths `held_by_root_alone` accepts, by creating programs and folders with chosen
 * owners and modes and asking about each. The fixture needs root, and it first probes a plain
 * program in its own base folder; if either condition fails, the test is skipped.
 */
#include "root_held_path.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace mossfern {
namespace {

namespace fs = std::filesystem;

// Fixtures beside the test program: the build tree is the one place under our control whose
// folders above may well all be root's and closed to others.
struct RootHeldPath : ::testing::Test {
  // Stays empty when `SetUp` skips before creating the folder, which tells `TearDown` to delete
  // nothing.
  fs::path base;
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to own the fixtures";
    std::string pattern = (fs::canonical("/proc/self/exe").parent_path() / "root-held-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    base = pattern;
    ::chmod(base.c_str(), 0755);
    // If even this plain program is refused, a folder further up is the cause, and the refusals
    // tested below would prove nothing.
    if (!held_by_root_alone(program(base / "probe"))) GTEST_SKIP() << "the build tree itself is open to others";
  }
  void TearDown() override {
    if (!base.empty()) fs::remove_all(base);
  }
  // The mode is set by a separate `chmod`, since the umask would trim the mode given at creation.
  static fs::path program(const fs::path& path, mode_t mode = 0755) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    ::chmod(path.c_str(), mode);
    return path;
  }
  static fs::path folder(const fs::path& path, mode_t mode) {
    fs::create_directories(path);
    ::chmod(path.c_str(), mode);
    return path;
  }
};

TEST_F(RootHeldPath, OnlyWhatNoOneButRootCanChange) {
  EXPECT_TRUE(held_by_root_alone(program(base / "bin/mossfern")));
  // A `.` in the path is accepted, unlike the symbolic links below.
  EXPECT_TRUE(held_by_root_alone(base / "bin/./mossfern"));

  // Write permission for others or for the group is enough for a refusal, even though the group is
  // root's own.
  const fs::path others_file = program(base / "bin/open-file", 0757);
  const fs::path group_file = program(base / "bin/group-file", 0775);
  const fs::path world_folder = program(folder(base / "world", 0777) / "mossfern");
  // The sticky bit limits deleting and renaming in a folder, but others can still create files
  // there.
  const fs::path sticky_folder = program(folder(base / "sticky", 01777) / "mossfern");
  const fs::path group_folder = program(folder(base / "group", 0775) / "mossfern");
  const fs::path foreign_file = program(base / "bin/foreign");
  // The mode stays 0755, so the owner alone is the reason: an owner can change the mode at will.
  ASSERT_EQ(::chown(foreign_file.c_str(), 65534, 65534), 0);
  const fs::path foreign_folder = program(folder(base / "foreign", 0755) / "mossfern");
  // Here the file remains root's and just its folder has another owner, who could replace the
  // file.
  ASSERT_EQ(::chown(foreign_folder.parent_path().c_str(), 65534, 65534), 0);
  // Both links lead to the program accepted above, so it is the link in the path that is refused.
  const fs::path linked_file = base / "bin/linked";
  fs::create_symlink(base / "bin/mossfern", linked_file);
  fs::create_directory_symlink(base / "bin", base / "linked-bin");
  for (const fs::path& refused : {others_file, group_file, world_folder, sticky_folder, group_folder, foreign_file,
                                  foreign_folder, linked_file, base / "linked-bin/mossfern", base / "bin/missing",
                                  base / "bin", fs::path("bin/mossfern"), fs::path()}) {
    EXPECT_FALSE(held_by_root_alone(refused)) << refused;
  }
}

}  // namespace
}  // namespace mossfern
