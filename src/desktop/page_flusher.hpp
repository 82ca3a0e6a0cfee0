#pragma once
// Asks the page to finish its pending save before the program ends.
//
// Shell: implement by evaluating `window.__mossfernFlush && window.__mossfernFlush()` in the page
// (await the promise) and calling `done` exactly once: when the promise settles (resolved or
// rejected), when the script cannot run, or when `limit` has passed, whichever comes first.
#include <chrono>
#include <functional>

namespace mossfern {

class PageFlusher {
 public:
  virtual ~PageFlusher() = default;
  virtual void flush(std::chrono::milliseconds limit, std::function<void()> done) = 0;
};

// How long the tray's quit waits for the page.
inline constexpr std::chrono::milliseconds kQuitFlushLimit{2000};

}  // namespace mossfern
