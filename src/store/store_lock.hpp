#pragma once
// One store operation that writes runs at a time in the program: the temporary files have fixed
// names, so two writers at once would rename each other's half-written files into place.
#include <mutex>

namespace mossfern {

// Held for the whole of a command that may write (load with recovery, save, snapshot).
[[nodiscard]] std::unique_lock<std::mutex> hold_store_writes();

}  // namespace mossfern
