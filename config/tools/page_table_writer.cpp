#include "page_table_writer.hpp"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <sstream>

#include "perfect_hash.hpp"

namespace mossfern::page_tools {
namespace {

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A C++ string_view literal of any bytes.
std::string literal(const std::string& text) {
  std::ostringstream out;
  out << "std::string_view(\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\' || c == '?' || c < 0x20 || c >= 0x7f) {
      const char* digits = "01234567";
      out << '\\' << digits[(c >> 6) & 7] << digits[(c >> 3) & 7] << digits[c & 7];
    } else {
      out << c;
    }
  }
  out << "\", " << text.size() << ")";
  return out.str();
}

void write_bytes(std::ostringstream& out, const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out << static_cast<unsigned>(static_cast<unsigned char>(bytes[i]));
    if (i + 1 < bytes.size()) out << (i % 32 == 31 ? ",\n" : ",");
  }
}

std::pair<std::string, std::string> split_name(const std::string& qualified) {
  std::size_t colons = qualified.rfind("::");
  if (colons == std::string::npos) return {"", qualified};
  return {qualified.substr(0, colons), qualified.substr(colons + 2)};
}

}  // namespace

Outcome<std::string> compress_page_file(const std::string& bytes) {
  std::string stream(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
  std::size_t size = stream.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(stream.data())))
    return Outcome<std::string>::fail("Brotli compression failed");
  stream.resize(size);

  std::string check(bytes.size(), '\0');
  std::uint8_t none = 0;
  std::size_t decoded = check.size();
  if (BrotliDecoderDecompress(stream.size(), reinterpret_cast<const std::uint8_t*>(stream.data()), &decoded,
                              check.empty() ? &none : reinterpret_cast<std::uint8_t*>(check.data())) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != bytes.size() || check != bytes)
    return Outcome<std::string>::fail("Brotli stream does not decode to its file");
  return Outcome<std::string>::ok(std::move(stream));
}

Outcome<std::string> page_table_source(const std::vector<SourceFile>& files, const std::string& function_name) {
  std::vector<std::string> keys;
  for (const SourceFile& file : files) keys.push_back(file.path);
  auto hash = build_perfect_hash(keys);
  if (!hash) return Outcome<std::string>::fail(hash.error());

  std::ostringstream out;
  out << "// Generated from the built page; do not edit.\n"
         "#include <cstdint>\n#include <span>\n#include <string_view>\n\n#include \"page_assets.hpp\"\n\n"
         "namespace {\n\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto stream = compress_page_file(files[i].bytes);
    if (!stream) return Outcome<std::string>::fail(files[i].path + ": " + stream.error());
    out << "// " << files[i].path.size() << "-byte path, " << files[i].bytes.size() << " bytes\n";
    out << "constexpr unsigned char kStream" << i << "[] = {\n";
    write_bytes(out, stream.value());
    out << "};\n";
  }

  const std::vector<std::uint32_t>& displacements = hash->displacements;
  const std::vector<int>& key_of_slot = hash->key_of_slot;
  if (!key_of_slot.empty()) {
    out << "\nconstexpr mossfern::PageFile kSlots[] = {\n";
    for (int key : key_of_slot) {
      if (key < 0) {
        out << "    {},\n";
        continue;
      }
      const SourceFile& file = files[static_cast<std::size_t>(key)];
      out << "    {" << literal(file.path) << ", kStream" << key << ", sizeof kStream" << key << ", "
          << file.bytes.size() << "},\n";
    }
    out << "};\n\nconstexpr std::uint32_t kDisplacements[] = {";
    for (std::size_t i = 0; i < displacements.size(); ++i) out << (i ? ", " : "") << displacements[i] << "u";
    out << "};\n";
  }

  std::vector<std::string> script_hashes;
  for (const SourceFile& file : files)
    if (ends_with(file.path, ".js")) script_hashes.push_back(sha256_source(file.bytes));
  if (!script_hashes.empty()) {
    out << "\nconstexpr std::string_view kScriptHashes[] = {\n";
    for (const std::string& source : script_hashes) out << "    " << literal(source) << ",\n";
    out << "};\n";
  }

  std::vector<std::string> inline_entries;
  for (const SourceFile& file : files) {
    if (!ends_with(file.path, ".html")) continue;
    std::vector<std::string> scripts = inline_scripts(file.bytes);
    std::string sources = "{}";
    if (!scripts.empty()) {
      std::string name = "kInline" + std::to_string(inline_entries.size());
      out << "\nconstexpr std::string_view " << name << "[] = {\n";
      for (const std::string& script : scripts) out << "    " << literal(sha256_source(script)) << ",\n";
      out << "};\n";
      sources = "std::span<const std::string_view>(" + name + ")";
    }
    inline_entries.push_back("{" + literal(file.path) + ", " + sources + "}");
  }
  if (!inline_entries.empty()) {
    out << "\nconst mossfern::InlineHashes kInlineHashes[] = {\n";
    for (const std::string& entry : inline_entries) out << "    " << entry << ",\n";
    out << "};\n";
  }

  out << "\nconst mossfern::PageTable kTable{\n"
      << "    " << (key_of_slot.empty() ? "{}" : "std::span<const mossfern::PageFile>(kSlots)") << ",\n"
      << "    " << (key_of_slot.empty() ? "{}" : "std::span<const std::uint32_t>(kDisplacements)") << ",\n"
      << "    " << (script_hashes.empty() ? "{}" : "std::span<const std::string_view>(kScriptHashes)") << ",\n"
      << "    " << (inline_entries.empty() ? "{}" : "std::span<const mossfern::InlineHashes>(kInlineHashes)") << ",\n"
      << "    " << files.size() << "};\n\n}  // namespace\n\n";

  auto [space, name] = split_name(function_name);
  if (!space.empty()) out << "namespace " << space << " {\n";
  out << "mossfern::PageAssets " << name << "() { return mossfern::PageAssets(&kTable); }\n";
  if (!space.empty()) out << "}  // namespace " << space << "\n";
  return Outcome<std::string>::ok(out.str());
}

}  // namespace mossfern::page_tools
