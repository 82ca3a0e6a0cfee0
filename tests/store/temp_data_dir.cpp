/*
 * Gives each store test its own folder under the system's temporary directory and removes it
 * afterwards. The app handle is tied to a data folder inside it, which is not created here, so
 * tests can watch the store create it. Helpers write, read and build the documents.
 */
#include "temp_data_dir.hpp"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mossfern::testing {
namespace {

std::filesystem::path make_root() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mossfern-store-XXXXXX").string();
  // mkdtemp replaces the six X characters in the string itself, so `pattern` holds the real path
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

// Each initializer uses the member before it, so the members must be declared in this same order.
TempDataDir::TempDataDir() : root_(make_root()), data_(root_ / "com.nimbrel.mossfern"), paths_(data_) {
  app_.paths = &paths_;
}

TempDataDir::~TempDataDir() {
  std::error_code ec;
  // The error code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(root_, ec);
}

void TempDataDir::write(const std::filesystem::path& path, std::string_view bytes) const {
  // Missing parent folders are created, so a test can write into backups at once.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string TempDataDir::read(const std::filesystem::path& path) const {
  std::ifstream in(path, std::ios::binary);
  // A missing file gives a marker, so a comparison fails with a readable message and an empty file
  // stays distinct.
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempDataDir::exists(const std::filesystem::path& path) const {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// The tag is inserted without escaping, so it must not contain quotes or backslashes. Two pets
// give the ids p0 and p1.
std::string care_doc(std::string_view tag, int pets, int events) {
  std::string text = "{\"version\":3,\"tag\":\"";
  text += tag;
  text += "\",\"pets\":[";
  for (int i = 0; i < pets; ++i) text += (i ? ",{\"id\":\"p" : "{\"id\":\"p") + std::to_string(i) + "\"}";
  text += "],\"events\":[";
  for (int i = 0; i < events; ++i) text += (i ? ",{\"id\":\"e" : "{\"id\":\"e") + std::to_string(i) + "\"}";
  text += "],\"tasks\":[],\"settings\":{}}";
  return text;
}

}  // namespace mossfern::testing
