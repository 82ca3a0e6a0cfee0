#pragma once
// Building the page-file table's perfect hash (see page_path_hash.hpp for the lookup side).
#include <cstdint>
#include <string>
#include <vector>

#include "mossfern/outcome.hpp"

namespace mossfern::page_tools {

struct PerfectHash {
  std::vector<std::uint32_t> displacements;  // one per bucket
  std::vector<int> key_of_slot;              // index into the keys, or -1 for an unused slot
};

// Fails for duplicate keys and for keys that the hash cannot tell apart. No keys give an empty
// table.
Outcome<PerfectHash> build_perfect_hash(const std::vector<std::string>& keys);

}  // namespace mossfern::page_tools
