#pragma once
// Which tray icon shows: the StatusNotifierItem while the session's watcher holds it, the XEmbed
// icon otherwise (no watcher, no session bus, or a watcher that refused the item). Watchers come
// and go with the panel that runs them; each arrival registers the item again, and the answer to
// a registration sent to a watcher that has gone since changes nothing.
//
// Shell: report the watcher's name appearing and vanishing on the session bus (or vanished at
// once when there is no bus); `TrayIconSides` sends the registration and shows or removes the
// XEmbed icon.
#include <cstdint>
#include <functional>
#include <memory>

namespace mossfern {

class TrayIconSides {
 public:
  virtual ~TrayIconSides() = default;
  // Asks the watcher to take the item; `done(true)` once it has, `done(false)` when it refused or
  // did not answer.
  virtual void register_item(std::function<void(bool taken)> done) = 0;
  virtual void show_fallback() = 0;
  virtual void remove_fallback() = 0;
};

class TrayHostFollower {
 public:
  explicit TrayHostFollower(TrayIconSides& sides) : sides_(sides) {}

  void watcher_appeared();
  void watcher_vanished();

  bool item_held() const { return held_; }
  bool fallback_shown() const { return fallback_shown_; }

 private:
  void show_fallback();
  void remove_fallback();

  TrayIconSides& sides_;
  // Counts arrivals and departures, so that a late answer can tell it is out of date; shared
  // with the answers, which may outlive the follower.
  std::shared_ptr<std::uint64_t> turn_ = std::make_shared<std::uint64_t>(0);
  bool held_ = false;
  bool fallback_shown_ = false;
};

}  // namespace mossfern
