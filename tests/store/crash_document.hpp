#pragma once
// The documents the crash test saves: each sequence number gives its own text, and odd
// numbers give a larger one so that kills land inside writes too.
#include <string>

namespace mossfern::testing {

inline std::string crash_document(long seq) {
  std::string text = "{\"seq\":" + std::to_string(seq) + ",\"pets\":[{\"id\":\"p\"}],\"events\":[";
  const int events = seq % 2 ? 400 : 3;
  for (int i = 0; i < events; ++i) text += (i ? ",{\"n\":" : "{\"n\":") + std::to_string(i) + ",\"note\":\"ghi chú\"}";
  text += "]}";
  return text;
}

inline constexpr const char* kCrashDay = "2024-06-30";

}  // namespace mossfern::testing
