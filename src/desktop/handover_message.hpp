#pragma once
// The message a second start sends: its working folder, then each argument, NUL-separated.
#include <string>
#include <vector>

namespace mossfern {

struct HandOverMessage {
  std::string working_folder;
  std::vector<std::string> args;
  bool operator==(const HandOverMessage&) const = default;
};

std::string encode_hand_over(const HandOverMessage& message);
HandOverMessage decode_hand_over(const std::string& bytes);

}  // namespace mossfern
