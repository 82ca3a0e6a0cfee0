#pragma once
// Command arguments and answers keep their key order, so answers come out as written.
#include <nlohmann/json.hpp>

namespace mossfern {
using Json = nlohmann::ordered_json;
}
