/*
 * Gathers a built page's files and finds the script text whose hashes a content security policy
 * has to list. read_page_folder returns sorted table paths with their bytes; inline_scripts cuts
 * the source-less scripts out of HTML, using read_start_tag to find where each tag really ends;
 * sha256_source turns bytes into a policy source. The generator hashes whole .js files and the
 * inline texts with it.
 */
#include "page_folder.hpp"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace mossfern::page_tools {
namespace fs = std::filesystem;

namespace {

// Works byte by byte and keeps the length, so an offset found in the folded copy is valid in the
// original too. The unsigned char matters: tolower is undefined for other negative values.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

Outcome<std::string> read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A failed open sets the fail bit without the end bit and is caught here; an empty file leaves
  // the stream good and gives an empty string.
  if (!in.good() && !in.eof()) return Outcome<std::string>::fail("cannot read " + file.string());
  return Outcome<std::string>::ok(std::move(bytes));
}

bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

struct StartTag {
  bool has_src = false;
  // Stays npos when the tag is never closed, which tells the caller to stop.
  std::size_t end = std::string::npos;  // the tag's closing ">"
};

// Reads the attributes of a start tag from `at` (just behind its name) the way a browser does, so
// that a quoted value may hold "src" or ">" without deceiving the reader.
StartTag read_start_tag(std::string_view folded, std::size_t at) {
  StartTag tag;
  std::size_t i = at;
  while (i < folded.size()) {
    if (folded[i] == '>') {
      tag.end = i;
      return tag;
    }
    if (is_blank(folded[i]) || folded[i] == '/') {
      ++i;
      continue;
    }
    // Taking one character unconditionally guarantees progress, even on a stray "=".
    std::size_t name_start = i++;  // a leading "=" belongs to the name
    while (i < folded.size() && !is_blank(folded[i]) && folded[i] != '/' && folded[i] != '>' && folded[i] != '=') ++i;
    if (folded.substr(name_start, i - name_start) == "src") tag.has_src = true;
    while (i < folded.size() && is_blank(folded[i])) ++i;
    // An attribute without a value, such as "async", ends here; i already stands on whatever
    // follows.
    if (i >= folded.size() || folded[i] != '=') continue;
    ++i;
    while (i < folded.size() && is_blank(folded[i])) ++i;
    if (i < folded.size() && (folded[i] == '"' || folded[i] == '\'')) {
      // Jumping to the matching quote hides the value: in data-x="src>" neither the word nor the
      // bracket counts.
      std::size_t quote_end = folded.find(folded[i], i + 1);
      if (quote_end == std::string_view::npos) return tag;
      i = quote_end + 1;
    } else {
      while (i < folded.size() && !is_blank(folded[i]) && folded[i] != '>') ++i;
    }
  }
  return tag;
}

}  // namespace

Outcome<std::vector<SourceFile>> read_page_folder(const fs::path& folder) {
  using Result = Outcome<std::vector<SourceFile>>;
  const std::string missing = "no built page in " + folder.string() + "; build the page first: npm run build";
  std::error_code error;
  if (!fs::is_directory(folder, error)) return Result::fail(missing);

  std::vector<SourceFile> files;
  fs::recursive_directory_iterator it(folder, error), end;
  // increment with an error code reports a failure through it, where ++ would throw. Linked
  // directories are not entered under the default options.
  for (; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    auto bytes = read_file(it->path());
    if (!bytes) return Result::fail(bytes.error());
    // Lexical, so that a linked file keeps its own name rather than its target's.
    std::string relative = it->path().lexically_relative(folder).generic_string();
    // With folder "dist", the file "dist/assets/a.js" gets the path "/assets/a.js".
    files.push_back({"/" + relative, std::move(bytes).value()});
  }
  // An error also ends the loop, so without this test a partial list would pass as complete.
  if (error) return Result::fail("cannot list " + folder.string() + ": " + error.message());
  if (files.empty()) return Result::fail(missing);
  // Directory order is unspecified; sorting makes the same folder give the same list each time.
  std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
  return Result::ok(std::move(files));
}

std::string sha256_source(std::string_view bytes) {
  std::unique_ptr<GChecksum, decltype(&g_checksum_free)> checksum(g_checksum_new(G_CHECKSUM_SHA256), g_checksum_free);
  g_checksum_update(checksum.get(), reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
  guint8 digest[32];
  // Passed in as the buffer's size and set by GLib to the bytes written, 32 for SHA-256, which
  // makes 44 Base64 characters.
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum.get(), digest, &length);
  gchar* base64 = g_base64_encode(digest, length);
  std::string source = std::string("'sha256-") + base64 + "'";
  // GLib allocated the text, so it must go back through g_free after being copied.
  g_free(base64);
  return source;
}

std::vector<std::string> inline_scripts(std::string_view html) {
  std::vector<std::string> scripts;
  const std::string folded = lower(html);
  std::size_t at = 0;
  while ((at = folded.find("<script", at)) != std::string::npos) {
    std::size_t name_end = at + 7;
    // The name must end here, at a blank, ">" or "/", or it is a longer element name.
    if (name_end < folded.size() && !std::isspace(static_cast<unsigned char>(folded[name_end])) &&
        folded[name_end] != '>' && folded[name_end] != '/') {
      at = name_end;  // another element, such as <scripts>
      continue;
    }
    StartTag tag = read_start_tag(folded, name_end);
    if (tag.end == std::string::npos) break;
    std::size_t close = folded.find("</script", tag.end + 1);
    // An unclosed script runs to the end of the document.
    if (close == std::string::npos) close = folded.size();
    // Cut from the original rather than the folded copy, because the hash depends on the exact
    // bytes. For "<script>a()</script>" the tag ends at 7 and close is 11, so 3 characters are
    // taken from 8.
    if (!tag.has_src) scripts.emplace_back(html.substr(tag.end + 1, close - tag.end - 1));
    // Resuming at the closing tag skips any "<script" inside the script's own text.
    at = close;
  }
  return scripts;
}

}  // namespace mossfern::page_tools
