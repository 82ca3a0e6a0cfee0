/*
 * Tests the steps that turn a folder of built page files into a lookup table: reading the folder,
 * hashing paths into slots, and finding and hashing the inline scripts of an HTML text. The
 * perfect hash test repeats a lookup by hand, from path hash to bucket to displacement to slot, so
 * builder and lookup must agree on those functions. The folder tests share one scratch directory
 * named after the process, cleared before and after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <unordered_map>
#include <utility>

#include "page_folder.hpp"
#include "page_path_hash.hpp"
#include "perfect_hash.hpp"

namespace mossfern::page_tools {
namespace {
namespace fs = std::filesystem;

TEST(ScriptHashSource, IsQuotedSha256InStandardBase64) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"},
      {"abc", "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='"},
  };
  for (const auto& [bytes, source] : cases) {
    EXPECT_EQ(sha256_source(bytes), source);
    // One opening quote, seven characters of `sha256-`, 44 of Base64 for 32 bytes and one closing
    // quote make 53.
    EXPECT_EQ(source.size(), 53u);
  }
}

// The `src` attribute alone decides, even without a value; `data-src` or the word inside a quoted
// title does not count. A `>` inside quotes does not end the tag. A script with no end tag runs to
// the end of the text, while a tag whose quote never closes yields nothing.
TEST(InlineScripts, TakesScriptElementsWithoutASourceAttribute) {
  struct Case {
    const char* html;
    std::vector<std::string> scripts;
  };
  const Case cases[] = {
      {R"(<script type="module" crossorigin src="/assets/a.js"></script>)", {}},
      {"<script>a()</script>", {"a()"}},
      {"<SCRIPT type=module>b()</Script>", {"b()"}},
      {"<script>1</script><p></p><script\n>2</script>", {"1", "2"}},
      {"<script data-src=\"x\">c()</script>", {"c()"}},
      {"<script src=/x.js></script><script>d</script>", {"d"}},
      {"<scripts>no</scripts>", {}},
      {"<script>unclosed", {"unclosed"}},
      {"<p>none</p>", {}},
      {R"(<script title="no src here">e</script>)", {"e"}},
      {R"(<script data-x="a>b">f</script>)", {"f"}},
      {"<script async src>g</script>", {}},
      {"<script src = '/a.js' >h</script>", {}},
      {"<script type=module\nsrc=\"/a.js\">i</script>", {}},
      {"<script title=\"unclosed>j</script>", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(inline_scripts(c.html), c.scripts) << c.html;
}

TEST(PerfectHash, EveryKeyHasItsOwnSlotAndOneProbeFindsIt) {
  for (std::size_t count : {1u, 2u, 3u, 25u, 200u, 3000u}) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < count; ++i) keys.push_back("/assets/chunk-" + std::to_string(i * 7919) + ".js");
    auto table = build_perfect_hash(keys);
    ASSERT_TRUE(table) << count;
    // The table may hold more slots than keys, so this is a lower bound and not an equality.
    ASSERT_GE(table->key_of_slot.size(), count);
    std::set<int> placed;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      std::uint64_t hash = page_path_hash(keys[k]);
      // The hash picks a bucket, and that bucket's displacement is mixed with the same hash to
      // give the slot. The slot must hold this key's own index, which also rules out two keys
      // sharing one.
      std::uint32_t d = table->displacements[page_hash_bucket(hash, table->displacements.size())];
      EXPECT_EQ(table->key_of_slot[page_hash_slot(hash, d, table->key_of_slot.size())], static_cast<int>(k));
      placed.insert(static_cast<int>(k));
    }
    EXPECT_EQ(placed.size(), count);
  }
}

// No keys is a valid table without slots. A repeated key fails, since equal hashes give equal
// slots under any displacement.
TEST(PerfectHash, EmptyAndDuplicateKeys) {
  auto empty = build_perfect_hash({});
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->key_of_slot.empty());
  EXPECT_FALSE(build_perfect_hash({"/a.js", "/b.js", "/a.js"}));
}

// Two paths whose hashes agree in the half that picks a slot; found by a birthday search.
std::pair<std::string, std::string> paths_sharing_a_slot_hash() {
  // Maps the low 32 bits of a hash to the first path that had them. With evenly spread hashes a
  // repeat is expected after some 80,000 paths, so the open-ended loop ends soon.
  std::unordered_map<std::uint32_t, std::string> seen;
  for (std::size_t i = 0;; ++i) {
    std::string path = "/assets/c" + std::to_string(i) + ".js";
    // On a repeat `emplace` inserts nothing and `at` points to the earlier path.
    auto [at, fresh] = seen.emplace(static_cast<std::uint32_t>(page_path_hash(path)), path);
    if (!fresh) return {at->second, path};
  }
}

TEST(PerfectHash, KeysThatNoDisplacementCanSeparateFailInsteadOfSearchingForever) {
  auto [first, second] = paths_sharing_a_slot_hash();
  auto table = build_perfect_hash({first, second});
  ASSERT_FALSE(table);
  EXPECT_EQ(table.error(), "two page file paths share a hash");
  // Either of them with any other path still gets a table.
  EXPECT_TRUE(build_perfect_hash({first, "/index.html"}));
}

class PageFolderTest : public ::testing::Test {
 protected:
  // Clears leftovers but does not create the folder: the missing-folder test relies on that.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("mossfern-page-" + std::to_string(::getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& relative, const std::string& text) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }
  fs::path root_;
};

TEST_F(PageFolderTest, MissingOrEmptyFolderSaysToBuildThePage) {
  auto missing = read_page_folder(root_);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("build the page first: npm run build"), std::string::npos);
  // A folder that holds nothing but an empty subfolder still counts as empty.
  fs::create_directories(root_ / "assets");
  auto empty = read_page_folder(root_);
  ASSERT_FALSE(empty);
  EXPECT_NE(empty.error().find("build the page first: npm run build"), std::string::npos);
}

TEST_F(PageFolderTest, ReadsEveryFileWithItsTablePathSorted) {
  write("index.html", "<p>x</p>");
  write("assets/b.js", "b");
  // An empty file is listed too, and the space in its name stays unescaped.
  write("assets/deep/a b.css", "");
  auto files = read_page_folder(root_);
  ASSERT_TRUE(files) << files.error();
  ASSERT_EQ(files->size(), 3u);
  EXPECT_EQ((*files)[0].path, "/assets/b.js");
  EXPECT_EQ((*files)[1].path, "/assets/deep/a b.css");
  EXPECT_EQ((*files)[2].path, "/index.html");
  EXPECT_EQ((*files)[2].bytes, "<p>x</p>");
}

TEST_F(PageFolderTest, ALinkedFileIsListedUnderItsOwnName) {
  write("assets/real.js", "r");
  // The link target is relative to the link's own folder, so it means `assets/real.js`.
  fs::create_symlink("real.js", root_ / "assets" / "alias.js");
  // The second form ends in a separator, which must not change the table paths cut from it.
  for (const fs::path& folder : {root_, root_ / ""}) {
    auto files = read_page_folder(folder);
    ASSERT_TRUE(files) << files.error();
    ASSERT_EQ(files->size(), 2u);
    EXPECT_EQ((*files)[0].path, "/assets/alias.js");
    EXPECT_EQ((*files)[0].bytes, "r");
    EXPECT_EQ((*files)[1].path, "/assets/real.js");
  }
}

}  // namespace
}  // namespace mossfern::page_tools
