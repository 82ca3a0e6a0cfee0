/*
 * Finds page files in the compiled-in table, decompresses them and collects script hash sources
 * for a page. Lookups first bring the path into the table's form, so different spellings reach the
 * same entry. An object without a table acts as an empty page.
 */
#include "page_assets.hpp"

#include <brotli/decode.h>

#include "page_path_hash.hpp"

namespace mossfern {

std::string page_table_key(std::string_view path) {
  std::string key;
  key.reserve(path.size() + 1);
  // A leading backslash already counts as the separator, since the loop turns it into "/". An
  // empty path becomes "/".
  if (path.empty() || (path.front() != '/' && path.front() != '\\')) key += '/';
  for (char c : path) key += c == '\\' ? '/' : c;
  return key;
}

const PageFile* PageAssets::find(std::string_view path) const {
  // Both sizes serve as divisors in the hash functions, so neither may be zero.
  if (!table_ || table_->slots.empty() || table_->displacements.empty()) return nullptr;
  std::string key = page_table_key(path);
  std::uint64_t hash = page_path_hash(key);
  std::uint32_t displacement = table_->displacements[page_hash_bucket(hash, table_->displacements.size())];
  const PageFile& file = table_->slots[page_hash_slot(hash, displacement, table_->slots.size())];
  // The hash sends unknown paths to some slot too, so only comparing the stored path proves a
  // match.
  return !file.path.empty() && file.path == key ? &file : nullptr;
}

Outcome<std::vector<std::uint8_t>> PageAssets::read(const PageFile& file) const {
  std::vector<std::uint8_t> bytes(file.size);
  // Gives the decoder a valid address for an empty file, where the vector's data pointer may be
  // null.
  std::uint8_t none = 0;
  // Goes in as the room available and comes back as the bytes written, which exposes a stream
  // shorter than the recorded size.
  std::size_t decoded = file.size;
  BrotliDecoderResult result = BrotliDecoderDecompress(file.stream_size, file.stream, &decoded,
                                                       bytes.empty() ? &none : bytes.data());
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != file.size)
    return Outcome<std::vector<std::uint8_t>>::fail("page file does not decompress: " + std::string(file.path));
  return Outcome<std::vector<std::uint8_t>>::ok(std::move(bytes));
}

std::optional<std::vector<std::uint8_t>> PageAssets::get(std::string_view path) const {
  const PageFile* file = find(path);
  if (!file) return std::nullopt;
  auto bytes = read(*file);
  if (!bytes) return std::nullopt;
  return std::move(bytes).value();
}

std::vector<std::string> PageAssets::csp_hashes(std::string_view html_path) const {
  std::vector<std::string> sources;
  if (!table_) return sources;
  for (std::string_view source : table_->script_hashes) sources.emplace_back(source);
  std::string key = page_table_key(html_path);
  for (const InlineHashes& page : table_->inline_hashes)
    if (page.html_path == key)
      for (std::string_view source : page.sources) sources.emplace_back(source);
  return sources;
}

std::vector<std::string_view> PageAssets::paths() const {
  std::vector<std::string_view> paths;
  if (!table_) return paths;
  for (const PageFile& file : table_->slots)
    if (!file.path.empty()) paths.push_back(file.path);
  return paths;
}

}  // namespace mossfern
