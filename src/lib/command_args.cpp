/*
 * Fetches one text argument of a command, or makes the message that rejects the call. Nothing is
 * converted: the number 5 is refused, not read as "5". Both kinds of failure begin with the same
 * prefix, so the page sees the key and the command either way.
 */
#include "command_args.hpp"

namespace mossfern {
namespace {

std::string invalid_args_prefix(std::string_view command, std::string_view key) {
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += command;
  text += "`: ";
  return text;
}

}  // namespace

// Booleans and numbers are quoted with their value, as in "invalid type: integer `5`, expected a
// string". Arrays, objects and binary values are named by kind only, which keeps their contents
// out of the message.
std::string describe_type_mismatch(const Json& value) {
  std::string found;
  switch (value.type()) {
    case Json::value_t::null: found = "null"; break;
    case Json::value_t::boolean: found = std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`"; break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: found = "integer `" + value.dump() + "`"; break;
    case Json::value_t::number_float: found = "floating point `" + value.dump() + "`"; break;
    case Json::value_t::array: found = "sequence"; break;
    case Json::value_t::object: found = "map"; break;
    case Json::value_t::binary: found = "byte array"; break;
    default: found = "value"; break;
  }
  return "invalid type: " + found + ", expected a string";
}

Outcome<std::string> read_text_arg(const Json& args, std::string_view command, std::string_view key) {
  const std::string key_text(key);
  const Json* value = nullptr;
  // Arguments that are not an object are reported like a missing key. A key that is present but
  // null is found here and ends as a type mismatch.
  if (args.is_object()) {
    auto it = args.find(key_text);
    if (it != args.end()) value = &*it;
  }
  if (value == nullptr) {
    std::string text = invalid_args_prefix(command, key);
    text += "command ";
    text += command;
    text += " missing required key ";
    text += key;
    return Outcome<std::string>::fail(std::move(text));
  }
  if (!value->is_string()) return Outcome<std::string>::fail(invalid_args_prefix(command, key) + describe_type_mismatch(*value));
  return Outcome<std::string>::ok(value->get<std::string>());
}

}  // namespace mossfern
