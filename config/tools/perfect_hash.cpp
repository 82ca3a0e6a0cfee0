#include "perfect_hash.hpp"

#include <algorithm>
#include <numeric>
#include <set>
#include <utility>

#include "page_path_hash.hpp"

namespace mossfern::page_tools {
namespace {

constexpr std::uint32_t kTriesPerBucket = 1u << 20;

std::size_t bucket_count_for(std::size_t key_count) { return std::max<std::size_t>(1, (key_count + 1) / 2); }

// Places every bucket, largest first, by searching a displacement that sends all its keys to
// free, distinct slots. False when some bucket finds none.
bool place(const std::vector<std::uint64_t>& hashes, std::size_t slot_count, PerfectHash& table) {
  std::size_t bucket_count = bucket_count_for(hashes.size());
  std::vector<std::vector<int>> buckets(bucket_count);
  for (std::size_t i = 0; i < hashes.size(); ++i)
    buckets[page_hash_bucket(hashes[i], bucket_count)].push_back(static_cast<int>(i));
  std::vector<std::size_t> order(bucket_count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

  table.displacements.assign(bucket_count, 0);
  table.key_of_slot.assign(slot_count, -1);
  std::vector<std::size_t> slots;
  for (std::size_t bucket : order) {
    if (buckets[bucket].empty()) break;
    bool placed = false;
    for (std::uint32_t d = 0; d < kTriesPerBucket && !placed; ++d) {
      slots.clear();
      placed = true;
      for (int key : buckets[bucket]) {
        std::size_t slot = page_hash_slot(hashes[static_cast<std::size_t>(key)], d, slot_count);
        if (table.key_of_slot[slot] != -1 || std::find(slots.begin(), slots.end(), slot) != slots.end()) {
          placed = false;
          break;
        }
        slots.push_back(slot);
      }
      if (placed) {
        table.displacements[bucket] = d;
        for (std::size_t k = 0; k < slots.size(); ++k) table.key_of_slot[slots[k]] = buckets[bucket][k];
      }
    }
    if (!placed) return false;
  }
  return true;
}

}  // namespace

Outcome<PerfectHash> build_perfect_hash(const std::vector<std::string>& keys) {
  if (std::set<std::string>(keys.begin(), keys.end()).size() != keys.size())
    return Outcome<PerfectHash>::fail("duplicate page file path");
  PerfectHash table;
  if (keys.empty()) return Outcome<PerfectHash>::ok(std::move(table));
  std::vector<std::uint64_t> hashes;
  for (const std::string& key : keys) hashes.push_back(page_path_hash(key));
  // A bucket's keys are told apart only by the low half of their hash (the displacement remixes
  // just that half), so two keys of one bucket with equal low halves could never be placed.
  std::size_t bucket_count = bucket_count_for(keys.size());
  std::set<std::pair<std::size_t, std::uint32_t>> distinct;
  for (std::uint64_t hash : hashes)
    if (!distinct.emplace(page_hash_bucket(hash, bucket_count), static_cast<std::uint32_t>(hash)).second)
      return Outcome<PerfectHash>::fail("two page file paths share a hash");
  // A minimal table nearly always works; a few spare slots make the search certain.
  for (std::size_t slot_count = keys.size();; slot_count += 1 + slot_count / 8)
    if (place(hashes, slot_count, table)) return Outcome<PerfectHash>::ok(std::move(table));
}

}  // namespace mossfern::page_tools
