#include "tray_host_follower.hpp"

namespace mossfern {

void TrayHostFollower::watcher_appeared() {
  const std::uint64_t turn = ++*turn_;
  held_ = false;
  // The XEmbed icon, if any, stays until the watcher has the item: no moment without an icon.
  std::weak_ptr<std::uint64_t> current = turn_;
  sides_.register_item([this, current, turn](bool taken) {
    const auto live = current.lock();
    if (!live || *live != turn) return;
    held_ = taken;
    if (taken) {
      remove_fallback();
    } else {
      show_fallback();
    }
  });
}

void TrayHostFollower::watcher_vanished() {
  ++*turn_;
  held_ = false;
  show_fallback();
}

void TrayHostFollower::show_fallback() {
  if (fallback_shown_) return;
  fallback_shown_ = true;
  sides_.show_fallback();
}

void TrayHostFollower::remove_fallback() {
  if (!fallback_shown_) return;
  fallback_shown_ = false;
  sides_.remove_fallback();
}

}  // namespace mossfern
