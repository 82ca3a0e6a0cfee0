/*
 * Checks a text in one pass: the lead byte tells how many continuation bytes follow, their low six
 * bits build the code point, and its range is tested last. Empty text is valid.
 */
#pragma once
// Strict UTF-8: shortest forms only, no surrogates, nothing beyond U+10FFFF.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mossfern {

inline bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  while (i < text.size()) {
    const unsigned char lead = bytes[i];
    std::size_t extra = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      code = lead & 0x07;
    } else {
      return false;
    }
    // The last byte needed is at i + extra. For E2 82 alone that is 2 >= 2, so the cut-off
    // sequence is refused before the loop reads past the end.
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // The table is indexed by extra: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
    if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace mossfern
