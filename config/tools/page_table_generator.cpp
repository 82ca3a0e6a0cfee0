// page_table_generator <page folder> <output .cpp> <function name>
// Compresses every file of the built page into a generated page-file table.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "page_folder.hpp"
#include "page_table_writer.hpp"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace mossfern::page_tools;
  if (argc != 4) {
    std::cerr << "usage: page_table_generator <page folder> <output .cpp> <function name>\n";
    return 2;
  }
  const fs::path folder = argv[1], output = argv[2];
  auto files = read_page_folder(folder);
  if (!files) {
    std::cerr << "error: " << files.error() << "\n";
    return 1;
  }
  auto source = page_table_source(files.value(), argv[3]);
  if (!source) {
    std::cerr << "error: " << source.error() << "\n";
    return 1;
  }
  // Written beside the target and renamed, so a failed run never leaves a half table behind.
  fs::path temporary = output;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << source.value();
    out.close();
    if (!out) {
      std::cerr << "error: cannot write " << temporary << "\n";
      return 1;
    }
  }
  std::error_code error;
  fs::rename(temporary, output, error);
  if (error) {
    std::cerr << "error: cannot write " << output << ": " << error.message() << "\n";
    fs::remove(temporary, error);
    return 1;
  }
  return 0;
}
