#pragma once
// Runs independent pieces of one command's work on several cores and returns when all are
// done, so the command itself stays synchronous.
#include <cstddef>
#include <functional>

namespace mossfern {

// Calls work(i) once for every i below count, in any order and on any thread; at most one
// thread per core. Falls back to the calling thread when no thread can be started. When a
// piece throws, pieces not yet begun are skipped and, once every thread has ended, the first
// exception is thrown on the calling thread.
void run_in_parallel(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace mossfern
