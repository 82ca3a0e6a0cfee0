#pragma once
// The built page compiled into the program: every file as one Brotli stream in a table with a
// perfect hash over the paths, the script hash sources and the inline hash map.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mossfern/outcome.hpp"

namespace mossfern {

struct PageFile {
  std::string_view path;  // "/" separators and a leading "/"; empty for an unused slot
  const unsigned char* stream = nullptr;
  std::size_t stream_size = 0;
  std::size_t size = 0;  // uncompressed
};

struct InlineHashes {
  std::string_view html_path;
  std::span<const std::string_view> sources;
};

struct PageTable {
  std::span<const PageFile> slots;
  std::span<const std::uint32_t> displacements;  // one per bucket of the perfect hash
  std::span<const std::string_view> script_hashes;  // "'sha256-…'", one per script file
  std::span<const InlineHashes> inline_hashes;
  std::size_t file_count = 0;
};

class PageAssets {
 public:
  PageAssets() = default;
  explicit PageAssets(const PageTable* table) : table_(table) {}

  // Takes any form of the path ("index.html", "/index.html", "assets\\x.js").
  const PageFile* find(std::string_view path) const;
  // Decompresses the file anew on every call; a stream that does not decode is an error.
  Outcome<std::vector<std::uint8_t>> read(const PageFile& file) const;
  std::optional<std::vector<std::uint8_t>> get(std::string_view path) const;

  // The script hash list followed by that page's inline hashes.
  std::vector<std::string> csp_hashes(std::string_view html_path) const;

  std::size_t file_count() const { return table_ ? table_->file_count : 0; }
  std::vector<std::string_view> paths() const;

 private:
  const PageTable* table_ = nullptr;
};

// The table form of a path: "/" separators and one leading "/".
std::string page_table_key(std::string_view path);

}  // namespace mossfern
