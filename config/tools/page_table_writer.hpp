#pragma once
// Writes the generated C++ source of a page-file table.
#include <string>
#include <vector>

#include "mossfern/outcome.hpp"
#include "page_folder.hpp"

namespace mossfern::page_tools {

// function_name may be qualified ("mossfern::built_page_assets"); the source defines
// `mossfern::PageAssets <function_name>()`.
Outcome<std::string> page_table_source(const std::vector<SourceFile>& files, const std::string& function_name);

// Brotli stream of the bytes, checked to decode back to them.
Outcome<std::string> compress_page_file(const std::string& bytes);

}  // namespace mossfern::page_tools
