#include "ascii_escape.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mossfern {
namespace {

// The first byte from `from` on that is not ASCII, or `size`.
std::size_t next_non_ascii(const unsigned char* bytes, std::size_t from, std::size_t size) {
  std::size_t i = from;
#if defined(__SSE2__)
  // `i` never passes `size`, so the subtraction cannot wrap and each load stays inside the text.
  for (; size - i >= 16; i += 16) {
    // The sign bits flag the bytes from 0x80 up.
    const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
    // The lowest set bit is the first non-ASCII byte's offset: a mask of 0x0008 gives i + 3.
    if (high != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
  }
#endif
  while (i < size && bytes[i] < 0x80) ++i;
  return i;
}

void append_unit(std::string& out, std::uint32_t unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape[] = {'\\', 'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15],
                         kHex[unit & 15]};
  out.append(escape, sizeof escape);
}

}  // namespace

void append_ascii_escaped(std::string& out, std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t run = 0;  // start of the pending ASCII run
  for (std::size_t i = next_non_ascii(bytes, 0, size); i < size; i = next_non_ascii(bytes, run, size)) {
    out.append(text.data() + run, i - run);
    run = i;
    const unsigned char lead = bytes[i];
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (size - i < length) break;  // a character cut short stays as it is
    // The mask keeps the lead byte's payload: for C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29
    // gives 0xE9.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (bytes[i + k] & 0x3F);
    if (code >= 0x10000) {
      append_unit(out, 0xD800 + ((code - 0x10000) >> 10));
      append_unit(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      append_unit(out, code);
    }
    run = i + length;
  }
  out.append(text.data() + run, size - run);
}

// Errs towards true: a match inside a value counts as well.
bool may_name_prototype(std::string_view text) {
  if (text.find("__proto__") != std::string_view::npos) return true;
  for (auto at = text.find("\\u"); at != std::string_view::npos; at = text.find("\\u", at + 2)) {
    // Near the end substr yields fewer than four characters, which match nothing.
    std::string code(text.substr(at + 2, 4));
    for (char& c : code) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    if (code == "005f" || code == "0070" || code == "0072" || code == "006f" || code == "0074") return true;
  }
  return false;
}

}  // namespace mossfern
