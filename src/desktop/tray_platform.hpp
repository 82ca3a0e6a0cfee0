#pragma once
// What the tray logic needs from the toolkit; the shell implements it with a StatusNotifierItem
// and its D-Bus menu where the session has a watcher for them, else with GtkStatusIcon and a
// GtkMenu (XEmbed).
//
// Shell: `create_menu` builds the menu from the entries in order (items, check items with their
// initial mark, separators); `set_checked` changes a check item's mark without emitting its own
// "chosen" event; `create_tray_icon` makes the icon with the given image and tooltip, pops the
// menu up on a right-button release, never on a left click, calls `on_menu_item` with the entry id
// when an item is activated and `on_event` for the icon's button presses and releases (a host's
// activation counts as the left button's release) and double clicks. Keep the icon until exit.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mossfern/outcome.hpp"

namespace mossfern {

enum class MenuEntryKind { item, check_item, separator };

struct MenuEntry {
  MenuEntryKind kind = MenuEntryKind::item;
  std::string id;    // empty for a separator
  std::string text;  // empty for a separator
  bool checked = false;
  bool operator==(const MenuEntry&) const = default;
};

// Straight (non-premultiplied) RGBA, 4 bytes per pixel, rows top to bottom.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

enum class TrayEventKind { click, double_click, enter, move, leave };
enum class TrayButton { none, left, right, middle };
enum class ButtonPhase { none, pressed, released };

struct TrayEvent {
  TrayEventKind kind = TrayEventKind::click;
  TrayButton button = TrayButton::none;   // clicks and double clicks
  ButtonPhase phase = ButtonPhase::none;  // clicks
};

struct TrayIconSpec {
  std::string id;
  const IconImage* icon = nullptr;
  std::string tooltip;
  bool menu_on_left_click = false;
  std::function<void(const std::string& item_id)> on_menu_item;
  std::function<void(const TrayEvent& event)> on_event;
};

class TrayPlatform {
 public:
  virtual ~TrayPlatform() = default;
  virtual Status create_menu(const std::vector<MenuEntry>& entries) = 0;
  virtual Status set_checked(const std::string& item_id, bool checked) = 0;
  virtual Status create_tray_icon(const TrayIconSpec& spec) = 0;
};

}  // namespace mossfern
