#pragma once
// Non-ASCII characters of valid UTF-8 written as JSON \u escapes (a surrogate pair beyond
// U+FFFF): the same text for a JSON reader and in a script literal, in ASCII alone.
#include <string>
#include <string_view>

namespace mossfern {

// Appends `text`, valid UTF-8, to `out` with every non-ASCII character escaped.
void append_ascii_escaped(std::string& out, std::string_view text);

// Whether some key of the JSON text may read "__proto__": as an object literal's key it sets the
// object's prototype instead of making a field, where JSON.parse keeps it as a field like any
// other. Also true for \u escapes of its letters, which a reader decodes before that test.
bool may_name_prototype(std::string_view text);

}  // namespace mossfern
