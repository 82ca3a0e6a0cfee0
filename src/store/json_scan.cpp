/*
 * Walks a JSON text once from front to back, with a stack of open brackets in place of recursion,
 * so nesting uses about a byte per level and no call stack. Scanner::run moves between three
 * labels (a value, a key, the place after a value) and tells the on_ methods of values, keys and
 * closed containers. These go by the stack's depth to tell the document's own members from an
 * element's fields, and so count records and inform the observer. A failed check ends the scan
 * without a result, so counts gathered until then are dropped.
 */
#include "json_scan.hpp"

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mossfern {
namespace {

// Skips bytes that stand for themselves inside a string (printable ASCII other than the
// quote and the backslash) and gives the first byte that needs a closer look, or `end`.
inline const unsigned char* skip_plain_string_bytes(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i below_space = _mm_set1_epi8(0x1F);
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // SSE2 has no unsigned "less than" for bytes, so control bytes are found as those that the
    // minimum with 0x1F leaves unchanged: 0x0A stays 0x0A and is flagged, 'A' becomes 0x1F and is
    // not.
    const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                         _mm_cmpeq_epi8(_mm_min_epu8(v, below_space), v));
    // The sign bits flag the bytes from 0x80 up.
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special) | _mm_movemask_epi8(v));
    // Bit i of the mask stands for byte i, so the number of trailing zeros is the distance to the
    // first special byte. __builtin_ctz is undefined for 0, hence the test.
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  // Takes the last 15 bytes or fewer, which a 16-byte load would overrun, and the whole run where
  // SSE2 is absent. 0x7F counts as plain: JSON allows it unescaped.
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return p;
    ++p;
  }
  return p;
}

inline bool is_hex(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline unsigned hex_value(unsigned char c) {
  if (c <= '9') return c - '0';
  if (c >= 'a') return c - 'a' + 10;
  return c - 'A' + 10;
}
inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

enum class Target : std::uint8_t { None, Pets, Events };

class Scanner {
 public:
  Scanner(std::string_view text, EventsObserver* events)
      : begin_(reinterpret_cast<const unsigned char*>(text.data())), p_(begin_), end_(p_ + text.size()),
        events_(events) {}

  std::optional<ScanResult> run();

 private:
  void skip_ws() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  // p_ at the opening quote; leaves it after the closing quote and tells whether the
  // string held an escape.
  bool scan_string();
  bool last_string_escaped_ = false;
  bool scan_utf8_sequence();
  bool scan_number();
  bool scan_literal(const char* word, std::size_t length);
  void on_value_begin(unsigned char c);
  void on_container_end();
  void on_key(const unsigned char* begin, const unsigned char* end, bool escaped);
  void count_element() {
    if (counting_ == Target::Pets) ++result_.counts.pets;
    else ++result_.counts.events;
  }

  std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }

  const unsigned char* begin_;
  const unsigned char* p_;
  const unsigned char* end_;
  EventsObserver* events_;
  std::vector<unsigned char> stack_;  // '{' or '[' per open container

  // Counting state: the key of the current top-level member, the top-level array being
  // counted, and whether the current element object carries "deleted": true.
  Target member_key_ = Target::None;
  Target counting_ = Target::None;
  bool in_element_object_ = false;
  bool element_deleted_ = false;
  bool key_is_deleted_ = false;
  ScanResult result_;
};

// Compares a raw key (escapes undone) with an ASCII word.
bool key_equals(const unsigned char* p, const unsigned char* end, std::string_view word, bool escaped) {
  if (!escaped) return static_cast<std::size_t>(end - p) == word.size() && std::memcmp(p, word.data(), word.size()) == 0;
  std::size_t i = 0;
  while (p < end) {
    unsigned c = *p++;
    if (c == '\\') {
      unsigned char e = *p++;
      switch (e) {
        case 'b': c = '\b'; break;
        case 'f': c = '\f'; break;
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        case 'u':
          c = (hex_value(p[0]) << 12) | (hex_value(p[1]) << 8) | (hex_value(p[2]) << 4) | hex_value(p[3]);
          p += 4;
          break;
        default: c = e;
      }
    }
    if (i >= word.size() || c != static_cast<unsigned char>(word[i])) return false;
    ++i;
  }
  return i == word.size();
}

// Depth 1 is the top-level object; depth 3 is an element object of a counted array (object, array,
// element). Keys elsewhere are ignored, so a "pets" key inside an event changes nothing.
void Scanner::on_key(const unsigned char* begin, const unsigned char* end, bool escaped) {
  if (stack_.size() == 1) {
    if (key_equals(begin, end, "pets", escaped)) member_key_ = Target::Pets;
    else if (key_equals(begin, end, "events", escaped)) member_key_ = Target::Events;
    else member_key_ = Target::None;
  } else if (stack_.size() == 3 && in_element_object_) {
    key_is_deleted_ = key_equals(begin, end, "deleted", escaped);
  }
}

// Must run before an opening bracket is pushed: the stack's size then is the number of containers
// around the value. Only the value's first byte has been looked at so far.
void Scanner::on_value_begin(unsigned char c) {
  switch (stack_.size()) {
    case 0:
      result_.top_is_object = (c == '{');
      break;
    case 1:
      if (!result_.top_is_object || member_key_ == Target::None) break;
      // A repeated key counts with its last value.
      if (member_key_ == Target::Pets) {
        result_.pets_is_array = (c == '[');
        result_.counts.pets = 0;
      } else {
        result_.events_is_array = (c == '[');
        result_.counts.events = 0;
      }
      // Any other value leaves counting_ at None, so what lies inside {"pets": {...}} is not taken
      // for records.
      if (c == '[') {
        counting_ = member_key_;
        if (events_ && counting_ == Target::Events) events_->events_begin(offset());
      }
      break;
    case 2:
      if (counting_ == Target::None) break;
      if (c == '{') {
        // An object is counted only at its closing brace, once it is known whether it was marked
        // deleted; other elements count at once.
        in_element_object_ = true;
        element_deleted_ = false;
      } else {
        count_element();
      }
      break;
    case 3:
      // The first byte is enough: a value starting with t is either true or makes scan_literal
      // fail. A repeated key overwrites the flag, so its last value holds.
      if (in_element_object_ && key_is_deleted_) element_deleted_ = (c == 't');
      break;
    default:
      break;
  }
}

void Scanner::on_container_end() {
  // Called after the closed container has left the stack.
  if (stack_.size() == 2 && in_element_object_) {
    if (!element_deleted_) count_element();
    in_element_object_ = false;
  } else if (stack_.size() == 1) {
    // p_ is already past the bracket, which therefore lies one byte back.
    if (events_ && counting_ == Target::Events) events_->events_end(offset() - 1);
    counting_ = Target::None;
  }
}

// Expects p_ at a byte from 0x80 up. Each length test comes before the bytes are read, so a
// sequence cut off by the end of the text is refused without reading past it.
bool Scanner::scan_utf8_sequence() {
  const unsigned char c = *p_;
  std::size_t left = static_cast<std::size_t>(end_ - p_);
  auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  if (c >= 0xC2 && c <= 0xDF) {
    if (left < 2 || !cont(p_[1])) return false;
    p_ += 2;
    return true;
  }
  if (c >= 0xE0 && c <= 0xEF) {
    if (left < 3 || !cont(p_[1]) || !cont(p_[2])) return false;
    if (c == 0xE0 && p_[1] < 0xA0) return false;  // overlong
    if (c == 0xED && p_[1] > 0x9F) return false;  // encoded surrogate
    p_ += 3;
    return true;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (left < 4 || !cont(p_[1]) || !cont(p_[2]) || !cont(p_[3])) return false;
    if (c == 0xF0 && p_[1] < 0x90) return false;  // overlong
    if (c == 0xF4 && p_[1] > 0x8F) return false;  // beyond U+10FFFF
    p_ += 4;
    return true;
  }
  // Left over are 0x80 to 0xBF, which can only continue a sequence, 0xC0 and 0xC1, which could
  // only start overlong forms, and 0xF5 up, beyond Unicode.
  return false;
}

inline bool Scanner::scan_string() {
  ++p_;
  last_string_escaped_ = false;
  for (;;) {
    p_ = skip_plain_string_bytes(p_, end_);
    if (p_ >= end_) return false;
    const unsigned char c = *p_;
    if (c == '"') {
      ++p_;
      return true;
    }
    if (c == '\\') {
      last_string_escaped_ = true;
      if (end_ - p_ < 2) return false;
      switch (p_[1]) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
          p_ += 2;
          break;
        case 'u':
          if (end_ - p_ < 6 || !is_hex(p_[2]) || !is_hex(p_[3]) || !is_hex(p_[4]) || !is_hex(p_[5])) return false;
          p_ += 6;
          break;
        default:
          return false;
      }
    } else if (c < 0x20) {
      return false;
    } else if (!scan_utf8_sequence()) {
      return false;
    }
  }
}

bool Scanner::scan_number() {
  if (*p_ == '-') ++p_;
  if (p_ >= end_) return false;
  // A leading 0 ends the integer part: of 01 only the 0 is taken here, and run() then refuses the
  // 1, which is neither a comma nor a closing bracket.
  if (*p_ == '0') {
    ++p_;
  } else if (*p_ >= '1' && *p_ <= '9') {
    while (p_ < end_ && is_digit(*p_)) ++p_;
  } else {
    return false;
  }
  if (p_ < end_ && *p_ == '.') {
    ++p_;
    if (p_ >= end_ || !is_digit(*p_)) return false;
    while (p_ < end_ && is_digit(*p_)) ++p_;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ >= end_ || !is_digit(*p_)) return false;
    while (p_ < end_ && is_digit(*p_)) ++p_;
  }
  return true;
}

bool Scanner::scan_literal(const char* word, std::size_t length) {
  if (static_cast<std::size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) return false;
  p_ += length;
  return true;
}

std::optional<ScanResult> Scanner::run() {
value:
  skip_ws();
  if (p_ >= end_) return std::nullopt;
  on_value_begin(*p_);
  switch (*p_) {
    case '{':
      stack_.push_back('{');
      ++p_;
      skip_ws();
      if (p_ < end_ && *p_ == '}') {
        ++p_;
        stack_.pop_back();
        on_container_end();
        goto after_value;
      }
      goto key;
    case '[':
      stack_.push_back('[');
      ++p_;
      skip_ws();
      if (p_ < end_ && *p_ == ']') {
        ++p_;
        stack_.pop_back();
        on_container_end();
        goto after_value;
      }
      goto value;
    case '"':
      if (!scan_string()) return std::nullopt;
      goto after_value;
    case 't':
      if (!scan_literal("true", 4)) return std::nullopt;
      goto after_value;
    case 'f':
      if (!scan_literal("false", 5)) return std::nullopt;
      goto after_value;
    case 'n':
      if (!scan_literal("null", 4)) return std::nullopt;
      goto after_value;
    default:
      // Also gets bytes that start no value, such as the second bracket of [1,]; scan_number
      // refuses them.
      if (!scan_number()) return std::nullopt;
      goto after_value;
  }

key:
  if (p_ >= end_ || *p_ != '"') return std::nullopt;
  {
    const unsigned char* begin = p_ + 1;
    const bool relevant = stack_.size() == 1 || (stack_.size() == 3 && in_element_object_);
    if (!scan_string()) return std::nullopt;
    if (relevant) {
      const unsigned char* end = p_ - 1;
      on_key(begin, end, last_string_escaped_);
    }
  }
  skip_ws();
  if (p_ >= end_ || *p_ != ':') return std::nullopt;
  ++p_;
  goto value;

after_value:
  // Past an element of the top-level "events" array (a closed container or a scalar).
  if (events_ && counting_ == Target::Events && stack_.size() == 2) events_->event_end(offset());
  skip_ws();
  // With no container open the top-level value is complete, and only white space may follow: {} {}
  // is refused.
  if (stack_.empty()) {
    if (p_ != end_) return std::nullopt;
    return result_;
  }
  if (p_ >= end_) return std::nullopt;
  if (stack_.back() == '{') {
    if (*p_ == ',') {
      ++p_;
      // The key label, unlike the value label, does not skip white space itself. It demands a
      // quote, so {"a":1,} fails there.
      skip_ws();
      goto key;
    }
    if (*p_ != '}') return std::nullopt;
  } else {
    if (*p_ == ',') {
      ++p_;
      goto value;
    }
    if (*p_ != ']') return std::nullopt;
  }
  // Closing brackets in a row come through here one at a time, each taking one level off the
  // stack.
  ++p_;
  stack_.pop_back();
  on_container_end();
  goto after_value;
}

}  // namespace

std::optional<ScanResult> scan_json(std::string_view text, EventsObserver* events) {
  return Scanner(text, events).run();
}

}  // namespace mossfern
