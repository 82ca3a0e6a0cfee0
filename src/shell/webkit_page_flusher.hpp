#pragma once
// Asks the page in window "main" to finish its pending save, for the tray's quit.
#include <webkit2/webkit2.h>

#include "page_flusher.hpp"

namespace mossfern::shell {

class WebKitPageFlusher final : public PageFlusher {
 public:
  explicit WebKitPageFlusher(WebKitWebView* view);
  ~WebKitPageFlusher() override;
  WebKitPageFlusher(const WebKitPageFlusher&) = delete;
  WebKitPageFlusher& operator=(const WebKitPageFlusher&) = delete;

  void flush(std::chrono::milliseconds limit, std::function<void()> done) override;

 private:
  WebKitWebView* view_;
};

}  // namespace mossfern::shell
