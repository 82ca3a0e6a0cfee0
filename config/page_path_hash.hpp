#pragma once
// The perfect hash of the page-file table, shared by the generator and the run-time lookup so
// that both place a path in the same slot. One string hash per lookup; the bucket's displacement
// only remixes that hash.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mossfern {

inline std::uint64_t page_path_hash(std::string_view path) {
  std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a, then a final avalanche for the high bits
  for (unsigned char c : path) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

inline std::size_t page_hash_bucket(std::uint64_t hash, std::size_t bucket_count) {
  return static_cast<std::size_t>((hash >> 32) % bucket_count);
}

inline std::size_t page_hash_slot(std::uint64_t hash, std::uint32_t displacement, std::size_t slot_count) {
  std::uint32_t x = static_cast<std::uint32_t>(hash) ^ displacement;
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return static_cast<std::size_t>(x % slot_count);
}

}  // namespace mossfern
