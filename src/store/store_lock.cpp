/*
 * Hands out one program-wide mutex, already locked, to each caller.
 */
#include "store_lock.hpp"

namespace mossfern {

std::unique_lock<std::mutex> hold_store_writes() {
  static std::mutex writes;
  return std::unique_lock<std::mutex>(writes);
}

}  // namespace mossfern
