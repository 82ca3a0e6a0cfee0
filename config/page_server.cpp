/*
 * Turns a request path into a page file with its media type and, for HTML, a policy header value.
 * The path loses its query and one trailing slash, is decoded, and is then tried under several
 * names, ending with the start page. Type and policy follow the file that was found, not the path
 * that was asked for.
 */
#include "page_server.hpp"

#include "content_security_policy.hpp"

namespace mossfern {
namespace {

bool ends_with(std::string_view text, std::string_view tail) {
  // The size test must come first: the unsigned subtraction would wrap for a short text and substr
  // would throw.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Decodes in a single pass, so "%2541" becomes "%41" and is not decoded again.
Outcome<std::string> percent_decode_path(std::string_view path) {
  std::string decoded;
  decoded.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%') {
      // Both digits must lie inside the path; a cut-off "%4" yields -1 and is refused.
      int high = i + 2 < path.size() ? hex_value(path[i + 1]) : -1;
      int low = i + 2 < path.size() ? hex_value(path[i + 2]) : -1;
      if (high < 0 || low < 0) return Outcome<std::string>::fail("bad escape in request path");
      // For "%2e" this gives 2 * 16 + 14 = 46, the code of ".".
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    // Tested after decoding, so a raw NUL and "%00" are both caught.
    if (c == '\0') return Outcome<std::string>::fail("NUL in request path");
    decoded += c;
  }
  return Outcome<std::string>::ok(std::move(decoded));
}

std::string_view media_type_for(std::string_view path) {
  struct Kind {
    std::string_view extension;
    std::string_view media_type;
  };
  static constexpr Kind kKinds[] = {
      {".html", "text/html"},   {".js", "text/javascript"}, {".mjs", "text/javascript"},
      {".css", "text/css"},     {".webp", "image/webp"},    {".svg", "image/svg+xml"},
      {".png", "image/png"},    {".json", "application/json"}, {".woff2", "font/woff2"},
  };
  // Extensions compare with case, so "A.PNG" falls through to the default type.
  for (const Kind& kind : kKinds)
    if (ends_with(path, kind.extension)) return kind.media_type;
  return "application/octet-stream";
}

Outcome<PageResponse> serve_page_request(const PageAssets& assets, std::string_view policy,
                                         std::string_view request_path) {
  // Cut before decoding, so an escaped "%3F" stays part of the name instead of starting a query.
  request_path = request_path.substr(0, request_path.find_first_of("?#"));
  if (ends_with(request_path, "/")) request_path.remove_suffix(1);
  auto decoded = percent_decode_path(request_path);
  if (!decoded) return Outcome<PageResponse>::fail(decoded.error());
  std::string path = decoded.value();
  if (path.empty())
    path = "index.html";
  else if (path[0] == '/')
    path.erase(0, 1);

  const PageFile* file = nullptr;
  // The order matters: an exact file wins over "about.html", then "about/index.html" for a request
  // of "about". The start page comes last, so an unknown path gets it instead of an error.
  for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("index.html")}) {
    file = assets.find(candidate);
    if (file) break;
  }
  if (!file) return Outcome<PageResponse>::fail("page file not found: " + path);

  auto bytes = assets.read(*file);
  if (!bytes) return Outcome<PageResponse>::fail(bytes.error());
  PageResponse response;
  response.path = std::string(file->path);
  response.body = std::move(bytes).value();
  response.media_type = std::string(media_type_for(file->path));
  // Hashes are looked up by the found file's path, so a fallback to the start page carries that
  // page's own script hashes.
  if (ends_with(file->path, ".html"))
    response.content_security_policy = policy_with_script_sources(policy, assets.csp_hashes(file->path));
  return Outcome<PageResponse>::ok(std::move(response));
}

Outcome<PageResponse> serve_page_request(const AppContext& context, std::string_view request_path) {
  return serve_page_request(context.assets, context.config.content_security_policy, request_path);
}

}  // namespace mossfern
