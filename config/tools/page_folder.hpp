#pragma once
// Reading a built page folder for the page-file table: the files, their table paths and the
// script hash sources the content security policy needs.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "mossfern/outcome.hpp"

namespace mossfern::page_tools {

struct SourceFile {
  std::string path;  // "/" separators and a leading "/"
  std::string bytes;
};

// Every regular file below the folder, sorted by path. Fails with a message that says how to
// build the page when the folder is missing or holds no file.
Outcome<std::vector<SourceFile>> read_page_folder(const std::filesystem::path& folder);

// "'sha256-<standard Base64 of the SHA-256 digest>'"
std::string sha256_source(std::string_view bytes);

// The text of each script element without a src attribute, in document order.
std::vector<std::string> inline_scripts(std::string_view html);

}  // namespace mossfern::page_tools
