#pragma once
// Notification bodies for servers that read them as markup.
#include <string>
#include <string_view>
#include <vector>

namespace mossfern::shell {

// True when the server's capabilities say that it reads a body as markup ("body-markup").
bool reads_body_as_markup(const std::vector<std::string>& capabilities);

// The text with "&", "<" and ">" written as entities, so a server that reads markup shows it as
// typed: a note such as "<b>" or "Tôm & dế" stays what it is, and no link becomes clickable.
std::string escape_body_markup(std::string_view text);

}  // namespace mossfern::shell
