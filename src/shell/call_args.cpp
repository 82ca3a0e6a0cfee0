/*
 * Reads one key of a call's arguments and checks its JSON type, so the text "5" is not taken for a
 * number. The readers look the key up through member and word their errors through missing and
 * wrong, which keeps the texts alike. The optional readers treat null as absent, while the
 * required ones refuse it as a wrong type.
 */
#include "call_args.hpp"

namespace mossfern::shell {

namespace {
// The pointer leads into args and holds only while args lives unchanged. Null means there is no
// such key, or args is no object.
const Json* member(const Json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  const auto found = args.find(std::string(key));
  return found == args.end() ? nullptr : &*found;
}
std::string missing(std::string_view key) { return "missing required key " + std::string(key); }
std::string wrong(std::string_view key, std::string_view kind) {
  return "key " + std::string(key) + " must be " + std::string(kind);
}
}  // namespace

Outcome<std::string> required_text(const Json& args, std::string_view key) {
  const Json* value = member(args, key);
  if (!value) return Outcome<std::string>::fail(missing(key));
  if (!value->is_string()) return Outcome<std::string>::fail(wrong(key, "a text"));
  return Outcome<std::string>::ok(value->get<std::string>());
}

Outcome<std::optional<std::string>> optional_text(const Json& args, std::string_view key) {
  using Result = Outcome<std::optional<std::string>>;
  const Json* value = member(args, key);
  if (!value || value->is_null()) return Result::ok(std::nullopt);
  if (!value->is_string()) return Result::fail(wrong(key, "a text"));
  return Result::ok(value->get<std::string>());
}

// Absent or null gives the fallback, but 0 or "false" is an error.
Outcome<bool> optional_flag(const Json& args, std::string_view key, bool fallback) {
  const Json* value = member(args, key);
  if (!value || value->is_null()) return Outcome<bool>::ok(fallback);
  if (!value->is_boolean()) return Outcome<bool>::fail(wrong(key, "true or false"));
  return Outcome<bool>::ok(value->get<bool>());
}

// Integers pass too and become a double, which is exact up to 2^53.
Outcome<double> required_number(const Json& args, std::string_view key) {
  const Json* value = member(args, key);
  if (!value) return Outcome<double>::fail(missing(key));
  if (!value->is_number()) return Outcome<double>::fail(wrong(key, "a number"));
  return Outcome<double>::ok(value->get<double>());
}

}  // namespace mossfern::shell
