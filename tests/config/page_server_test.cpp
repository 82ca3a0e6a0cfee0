/*
 * Tests the embedded page files and the server that answers from them, using a fixture page that
 * exists both as a generated table and as a folder on disk. PageAssets is checked for lookup,
 * decompression and script hashes, and serve_page_request for how a request becomes a file, a
 * media type and, for HTML, a policy. The folder is the reference for content, so table and folder
 * must stay in step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixture_page_assets.hpp"
#include "page_server.hpp"
#include "page_table_writer.hpp"

namespace mossfern {
namespace {

constexpr const char* kPolicy = "default-src 'self'";
constexpr const char* kAppScript = "'sha256-F4r6jIeuq8lzHBxEZskk6rNaL6BCPd5qILvh3XZo2t8='";
constexpr const char* kEmptyScript = "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='";

std::vector<std::uint8_t> fixture_file(const std::string& path) {
  // The leading "/" is dropped because joining an absolute path would replace the fixture folder
  // instead of extending it. Binary mode keeps line ends as they are.
  std::ifstream in(std::filesystem::path(MOSSFERN_FIXTURE_PAGE) / path.substr(1), std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PageAssets, EveryFixtureFileComesBackByteForByte) {
  PageAssets assets = fixture::fixture_page_assets();
  std::vector<std::string> on_disk;
  // generic_string writes forward slashes on every platform, as the table's keys do.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(MOSSFERN_FIXTURE_PAGE))
    if (entry.is_regular_file())
      on_disk.push_back("/" + std::filesystem::relative(entry.path(), MOSSFERN_FIXTURE_PAGE).generic_string());
  // Equal counts rule out extra files in the table; the loop below shows that no file on disk is
  // missing from it.
  EXPECT_EQ(assets.file_count(), on_disk.size());
  EXPECT_EQ(assets.paths().size(), on_disk.size());
  for (const std::string& path : on_disk) {
    auto bytes = assets.get(path);
    ASSERT_TRUE(bytes) << path;
    EXPECT_EQ(*bytes, fixture_file(path)) << path;
  }
}

TEST(PageAssets, LookupTakesEveryFormOfAPathAndMissesUnknownOnes) {
  PageAssets assets = fixture::fixture_page_assets();
  // Each row is the path asked for and the key it must find: a missing leading "/" is added, and
  // backslashes count as slashes.
  const std::pair<const char*, const char*> found[] = {
      {"/index.html", "/index.html"},
      {"index.html", "/index.html"},
      {"assets\\pet.webp", "/assets/pet.webp"},
      {"/assets/empty.js", "/assets/empty.js"},
  };
  for (auto [path, key] : found) {
    const PageFile* file = assets.find(path);
    ASSERT_NE(file, nullptr) << path;
    EXPECT_EQ(file->path, key);
  }
  // Otherwise the lookup is exact: case counts, a folder is not a file and a doubled slash is not
  // reduced. "/" finds nothing here, since the start page is the server's rule.
  for (const char* path : {"", "/", "/index.htm", "/INDEX.html", "/assets", "//index.html", "/assets/x.js"})
    EXPECT_EQ(assets.find(path), nullptr) << path;
  EXPECT_EQ(PageAssets().find("/index.html"), nullptr);
}

TEST(PageAssets, AStreamThatDoesNotDecodeIsAnError) {
  const unsigned char garbage[] = {0xff, 0xff, 0xff};
  auto stream = page_tools::compress_page_file("abc");
  ASSERT_TRUE(stream);
  // This points into stream, which must outlive the reads below.
  const auto* bytes = reinterpret_cast<const unsigned char*>(stream->data());
  PageAssets assets;
  // The last field is the decompressed size, 3 for "abc". It must match exactly: the same stream
  // fails with 2 and with 4, and also when it is cut by one byte.
  EXPECT_TRUE(assets.read(PageFile{"/ok.js", bytes, stream->size(), 3}));
  EXPECT_FALSE(assets.read(PageFile{"/x.js", garbage, sizeof garbage, 3}));
  EXPECT_FALSE(assets.read(PageFile{"/short.js", bytes, stream->size(), 2}));
  EXPECT_FALSE(assets.read(PageFile{"/truncated.js", bytes, stream->size() - 1, 3}));
  auto longer = assets.read(PageFile{"/y.js", bytes, stream->size(), 4});
  ASSERT_FALSE(longer);
  EXPECT_EQ(longer.error(), "page file does not decompress: /y.js");
}

TEST(PageAssets, HashSourcesAreTheScriptListThenThePagesInlineScripts) {
  PageAssets assets = fixture::fixture_page_assets();
  EXPECT_EQ(assets.csp_hashes("/index.html"), (std::vector<std::string>{kAppScript, kEmptyScript}));
  // Both pages begin with the same two sources; this page adds one for each of its two inline
  // scripts.
  EXPECT_EQ(assets.csp_hashes("/about.html"),
            (std::vector<std::string>{kAppScript, kEmptyScript,
                                      "'sha256-zoVSi18jtsR7IKR3l6ObXCdaKf30QeIkXK8uzVa0DqY='",
                                      "'sha256-kYDA+QBeXJ+x/AW+gr6BSETewLGB+hBrStz1eepJ14g='"}));
  // A source has 53 characters: 8 for the opening quote and "sha256-", 44 for 32 bytes in base64,
  // and 1 for the closing quote.
  for (const std::string& source : assets.csp_hashes("/index.html")) EXPECT_EQ(source.size(), 53u);
}

// key names the file that must answer, and the test also reads the expected body from disk by it.
struct ServeCase {
  const char* request;
  const char* key;
  const char* media_type;
};

TEST(PageServer, PathStepsFallbacksAndMediaTypes) {
  const ServeCase cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"index.html", "/index.html", "text/html"},
      {"/about", "/about.html", "text/html"},            // ".html" appended
      {"/guide", "/guide/index.html", "text/html"},      // "/index.html" appended
      {"/guide/", "/guide/index.html", "text/html"},     // one trailing "/" dropped
      {"/no/such/file.js", "/index.html", "text/html"},  // anything else: the start page
      {"/assets/app-Ab12Cd34.js", "/assets/app-Ab12Cd34.js", "text/javascript"},
      {"/assets/app-Ef56Gh78.css", "/assets/app-Ef56Gh78.css", "text/css"},
      {"/assets/pet.webp", "/assets/pet.webp", "image/webp"},
      {"/assets/manifest.json", "/assets/manifest.json", "application/json"},
      {"/assets/%70et.webp", "/assets/pet.webp", "image/webp"},  // escapes decoded
      {"/assets%2Fpet.webp", "/assets/pet.webp", "image/webp"},
      {"/assets/pet.webp?v=2#top", "/assets/pet.webp", "image/webp"},
      {"/assets/../index.html", "/index.html", "text/html"},
      {"/%2e%2e/%2e%2e/etc/passwd", "/index.html", "text/html"},
  };
  PageAssets assets = fixture::fixture_page_assets();
  for (const ServeCase& c : cases) {
    auto response = serve_page_request(assets, kPolicy, c.request);
    ASSERT_TRUE(response) << c.request << ": " << response.error();
    EXPECT_EQ(response->path, c.key) << c.request;
    // The type follows the file that answers, not the request: "/no/such/file.js" falls back to
    // the start page and gets text/html.
    EXPECT_EQ(response->media_type, c.media_type) << c.request;
    EXPECT_EQ(response->body, fixture_file(c.key)) << c.request;
    // A policy is present exactly when the answer is HTML.
    EXPECT_EQ(response->content_security_policy.has_value(), std::string(c.media_type) == "text/html") << c.request;
  }
}

TEST(PageServer, HtmlAnswersCarryThePolicyWithTheScriptDirective) {
  PageAssets assets = fixture::fixture_page_assets();
  auto start = serve_page_request(assets, kPolicy, "/");
  ASSERT_TRUE(start);
  EXPECT_EQ(*start->content_security_policy,
            std::string("default-src 'self'; script-src 'self' ") + kAppScript + " " + kEmptyScript);
  auto about = serve_page_request(assets, kPolicy, "/about.html");
  ASSERT_TRUE(about);
  EXPECT_NE(about->content_security_policy->find("'sha256-zoVSi18jtsR7IKR3l6ObXCdaKf30QeIkXK8uzVa0DqY='"),
            std::string::npos);
}

TEST(PageServer, RefusesBadEscapesAndNulAndFailsWithoutAStartPage) {
  PageAssets assets = fixture::fixture_page_assets();
  // Refused are escapes without two hex digits, such as "%2" or "%zz", and "%00", which decodes to
  // a NUL byte. Unlike an unknown path, these do not fall back to the start page.
  for (const char* request : {"/index%2", "/index%", "/in%zzdex.html", "/index.html%00", "/a%00b", "/%g0"}) {
    auto response = serve_page_request(assets, kPolicy, request);
    EXPECT_FALSE(response) << request;
  }
  // Without files even the last fallback is missing, and the message names that file rather than
  // the request.
  auto nothing = serve_page_request(PageAssets(), kPolicy, "/");
  ASSERT_FALSE(nothing);
  EXPECT_EQ(nothing.error(), "page file not found: index.html");
}

TEST(PageServer, MediaTypesByFileKind) {
  // "/js" has no dot, so it gets the general type, as does an unknown ending.
  const std::pair<const char*, const char*> cases[] = {
      {"/a.html", "text/html"},      {"/a.js", "text/javascript"}, {"/a.mjs", "text/javascript"},
      {"/a.css", "text/css"},        {"/a.webp", "image/webp"},    {"/a.svg", "image/svg+xml"},
      {"/a.png", "image/png"},       {"/a.json", "application/json"}, {"/a.woff2", "font/woff2"},
      {"/a.bin", "application/octet-stream"}, {"/js", "application/octet-stream"},
  };
  for (auto [path, type] : cases) EXPECT_EQ(media_type_for(path), type) << path;
}

TEST(PercentDecoding, DecodesEscapesOfEitherCase) {
  // "%e1%BA%A1" gives the three bytes of one UTF-8 character. Decoding runs once: "100%25" becomes
  // "100%", and the new "%" is not read as another escape.
  const std::pair<const char*, const char*> cases[] = {
      {"a%20b", "a b"}, {"%e1%BA%A1", "\xe1\xba\xa1"}, {"100%25", "100%"}, {"plain", "plain"}, {"", ""},
  };
  for (auto [in, out] : cases) {
    auto decoded = percent_decode_path(in);
    ASSERT_TRUE(decoded) << in;
    EXPECT_EQ(decoded.value(), out);
  }
}

}  // namespace
}  // namespace mossfern
