#include "store_commands.hpp"

#include <cstdint>
#include <string_view>

namespace mossfern {
namespace {

Json name_or_null(const std::optional<std::string>& name) { return name ? Json(*name) : Json(nullptr); }

// Copies valid UTF-8, writing each non-ASCII character as \uXXXX (two for one beyond U+FFFF).
void append_ascii_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto unit = [&out](std::uint32_t code) {
    const char escape[] = {'\\', 'u', kHex[(code >> 12) & 15], kHex[(code >> 8) & 15], kHex[(code >> 4) & 15],
                           kHex[code & 15]};
    out.append(escape, sizeof escape);
  };
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t run = 0;  // start of the pending ASCII run
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    out.append(text.data() + run, i - run);
    const std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    std::uint32_t code = lead & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra && i + k < text.size(); ++k) code = (code << 6) | (bytes[i + k] & 0x3F);
    i += extra + 1;
    run = i;
    if (code >= 0x10000) {
      code -= 0x10000;
      unit(0xD800 + (code >> 10));
      unit(0xDC00 + (code & 0x3FF));
    } else {
      unit(code);
    }
  }
  if (run < text.size()) out.append(text.data() + run, text.size() - run);
}

// Whether some key of the text may read "__proto__": as an object literal's key it sets the
// object's prototype instead of making a field, where JSON.parse keeps it as a field like any
// other. Also true for \u escapes of its letters, which a reader decodes before that test.
bool may_name_prototype(std::string_view text) {
  if (text.find("__proto__") != std::string_view::npos) return true;
  for (auto at = text.find("\\u"); at != std::string_view::npos; at = text.find("\\u", at + 2)) {
    std::string code(text.substr(at + 2, 4));
    for (char& c : code) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    if (code == "005f" || code == "0070" || code == "0072" || code == "006f" || code == "0074") return true;
  }
  return false;
}

}  // namespace

Json to_json(const LoadResult& result) {
  Json out = Json::object();
  out["json"] = result.json;
  out["recoveredFrom"] = name_or_null(result.recovered_from);
  out["corruptSavedAs"] = name_or_null(result.corrupt_saved_as);
  return out;
}

std::string spliced_ascii_answer(const LoadResult& result) {
  const auto ascii = [](const Json& value) { return value.dump(-1, ' ', true, Json::error_handler_t::replace); };
  std::string out = R"({"json":)";
  out.reserve(result.json.size() + result.json.size() / 8 + 128);
  // A document that may name a prototype comes as its text, which the page parses itself.
  if (result.json.empty() || may_name_prototype(result.json)) out += ascii(result.json);
  else append_ascii_escaped(out, result.json);
  out += R"(,"recoveredFrom":)" + ascii(name_or_null(result.recovered_from)) + R"(,"corruptSavedAs":)" +
         ascii(name_or_null(result.corrupt_saved_as)) + "}";
  return out;
}

Json to_json(const BackupInfo& info) {
  Json out = Json::object();
  out["name"] = info.name;
  out["date"] = name_or_null(info.date);
  out["modified"] = info.modified;
  out["pets"] = info.pets;
  out["events"] = info.events;
  return out;
}

Json to_json(const std::vector<BackupInfo>& infos) {
  Json out = Json::array();
  for (const auto& info : infos) out.push_back(to_json(info));
  return out;
}

}  // namespace mossfern
