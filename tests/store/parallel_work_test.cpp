/*
 * Checks that run_in_parallel calls the work once for each index and hands a thrown exception back
 * to its caller, for no work, a single piece and many pieces.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "parallel_work.hpp"

namespace mossfern {
namespace {

TEST(RunInParallel, CallsEveryPieceOnce) {
  for (const std::size_t count : {0u, 1u, 2u, 97u}) {
    // The counters are atomic because pieces may run on different threads. A piece run twice shows
    // as 2, a skipped one as 0.
    std::vector<std::atomic<int>> calls(count);
    run_in_parallel(count, [&](std::size_t i) { ++calls[i]; });
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(calls[i].load(), 1) << "piece " << i << " of " << count;
  }
}

TEST(RunInParallel, AThrowingPieceReachesTheCallerWhicheverThreadRanIt) {
  struct Case {
    const char* what;
    std::size_t count;
    bool (*throws)(std::size_t);
  };
  const std::vector<Case> cases = {
      {"every piece", 64, [](std::size_t) { return true; }},
      {"one piece among many", 64, [](std::size_t i) { return i == 40; }},
      {"the only piece", 1, [](std::size_t) { return true; }},
  };
  for (const auto& c : cases) {
    // Even when all 64 pieces throw, the caller must see one ordinary exception and the process
    // must not be terminated.
    EXPECT_THROW(run_in_parallel(c.count,
                                 [&](std::size_t i) {
                                   if (c.throws(i)) throw std::runtime_error("piece failed");
                                 }),
                 std::runtime_error)
        << c.what;
  }
}

}  // namespace
}  // namespace mossfern
