/*
 * Joins a folder and its arguments into one byte string and splits such a string again.
 */
#include "handover_message.hpp"

namespace mossfern {

std::string encode_hand_over(const HandOverMessage& message) {
  std::string bytes = message.working_folder;
  for (const std::string& arg : message.args) {
    bytes += '\0';
    bytes += arg;
  }
  return bytes;
}

HandOverMessage decode_hand_over(const std::string& bytes) {
  HandOverMessage message;
  std::size_t start = 0;
  std::size_t end = bytes.find('\0');
  message.working_folder = bytes.substr(0, end);
  // Without a NUL there are no arguments; a trailing NUL yields a last, empty one, so empty
  // arguments survive the round trip.
  while (end != std::string::npos) {
    start = end + 1;
    end = bytes.find('\0', start);
    message.args.push_back(bytes.substr(start, end == std::string::npos ? std::string::npos : end - start));
  }
  return message;
}

}  // namespace mossfern
