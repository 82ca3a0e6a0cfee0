/*
 * Turns the store's results into the JSON the page reads: Json values for most answers, and for
 * the load answer also a text joined by hand, which normally takes the document in without parsing
 * or quoting it.
 */
#include "store_commands.hpp"

#include "ascii_escape.hpp"

namespace mossfern {
namespace {

Json name_or_null(const std::optional<std::string>& name) { return name ? Json(*name) : Json(nullptr); }

}  // namespace

Json to_json(const LoadResult& result) {
  Json out = Json::object();
  out["json"] = result.json;
  out["recoveredFrom"] = name_or_null(result.recovered_from);
  out["corruptSavedAs"] = name_or_null(result.corrupt_saved_as);
  return out;
}

std::string spliced_ascii_answer(const LoadResult& result) {
  // Invalid UTF-8, which a file name can hold, is replaced by U+FFFD; by default dump would throw.
  const auto ascii = [](const Json& value) { return value.dump(-1, ' ', true, Json::error_handler_t::replace); };
  std::string out = R"({"json":)";
  // Leaves an eighth more for escapes, and 128 bytes for the rest: a document of 8000 bytes
  // reserves 9128. With more escapes the string just grows.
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
