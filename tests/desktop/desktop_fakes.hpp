/*
 * Lets a test script the desktop services through public fields and read back what was asked of
 * them, without a real window or tray. Where a field holds an optional error, setting it makes
 * that call fail with its text before the fake's state changes. Methods answer at once, except
 * that a flush is left for the test to complete.
 */
#pragma once
// Small recording fakes of the platform services the desktop logic uses.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mossfern/app_handle.hpp"
#include "page_flusher.hpp"
#include "tray_platform.hpp"

namespace mossfern::testing {

// Every call lands in `log`; questions answer from `visible` / `on_top` (nullopt: the question fails).
class FakeWindow : public Window {
 public:
  // Refers to a list owned elsewhere, which must outlive the window. Sharing it puts window
  // lookups and window calls in one order.
  std::vector<std::string>& log;
  std::optional<bool> visible = false;
  std::optional<bool> on_top = true;
  // Covers the calls that go through `act`; the two questions still answer from their own fields.
  bool refuse_everything = false;

  explicit FakeWindow(std::vector<std::string>& shared_log) : log(shared_log) {}

  Outcome<bool> is_visible() override {
    // Logged before the answer is chosen, so a failing question shows up too.
    log.push_back("is_visible");
    return visible ? Outcome<bool>::ok(*visible) : Outcome<bool>::fail("window gone");
  }
  Status hide() override { return act("hide", [&] { visible = false; }); }
  Status show() override { return act("show", [&] { visible = true; }); }
  // Minimizing and focus have no state here; the log entry is the whole effect.
  Status unminimize() override { return act("unminimize", [] {}); }
  Status set_focus() override { return act("set_focus", [] {}); }
  Outcome<bool> is_always_on_top() override {
    log.push_back("is_always_on_top");
    return on_top ? Outcome<bool>::ok(*on_top) : Outcome<bool>::fail("no answer");
  }
  Status set_always_on_top(bool on) override {
    // The value is part of the logged name, so a test can tell on from off. A successful call also
    // gives `on_top` an answer if it had none.
    return act(on ? "set_always_on_top(1)" : "set_always_on_top(0)", [&] { on_top = on; });
  }

 private:
  // Logs first, then refuses, then applies the effect: a refused `hide` is in the log while
  // `visible` keeps its old value.
  Status act(const std::string& name, const std::function<void()>& effect) {
    log.push_back(name);
    if (refuse_everything) return Status::fail("refused");
    effect();
    return Status::ok();
  }
};

class FakeWindowService : public WindowService {
 public:
  std::vector<std::string> log;
  FakeWindow main{log};
  bool has_main = true;
  Window* window(const std::string& label) override {
    log.push_back("window(" + label + ")");
    // Any other label gives null, as does `main` once `has_main` is false. The window stays owned
    // by this service.
    return has_main && label == "main" ? &main : nullptr;
  }
};

// Keeps an enabled flag; `enable`/`disable` can fail or "succeed" without changing anything.
class FakeAutostart : public AutostartFacility {
 public:
  bool enabled = false;
  std::optional<std::string> enable_error, disable_error, question_error;
  bool switch_is_ignored = false;  // success reported, state unchanged
  int enable_calls = 0, disable_calls = 0, question_calls = 0;

  Status enable() override {
    // Counts attempts, so a call that fails is included. An error takes precedence over
    // `switch_is_ignored`.
    ++enable_calls;
    if (enable_error) return Status::fail(*enable_error);
    if (!switch_is_ignored) enabled = true;
    return Status::ok();
  }
  Status disable() override {
    ++disable_calls;
    if (disable_error) return Status::fail(*disable_error);
    if (!switch_is_ignored) enabled = false;
    return Status::ok();
  }
  Outcome<bool> is_enabled() override {
    ++question_calls;
    if (question_error) return Outcome<bool>::fail(*question_error);
    return Outcome<bool>::ok(enabled);
  }
};

class FakePaths : public PathService {
 public:
  std::optional<std::filesystem::path> folder;
  Outcome<std::filesystem::path> app_data_dir() const override {
    // The folder is handed out as set, whether or not it exists on disk.
    return folder ? Outcome<std::filesystem::path>::ok(*folder)
                  : Outcome<std::filesystem::path>::fail("no data folder");
  }
};

class FakeExit : public ExitRequester {
 public:
  std::vector<int> codes;
  // Records the code and accepts the request; the test process keeps running.
  bool request_exit(int code) override {
    codes.push_back(code);
    return true;
  }
};

class FakeTrayPlatform : public TrayPlatform {
 public:
  std::vector<MenuEntry> menu;
  std::optional<TrayIconSpec> icon;
  std::map<std::string, bool> marks;
  std::optional<std::string> menu_error, icon_error, mark_error;

  Status create_menu(const std::vector<MenuEntry>& entries) override {
    // On failure the menu and marks of an earlier call stay as they were.
    if (menu_error) return Status::fail(*menu_error);
    menu = entries;
    for (const MenuEntry& e : entries) {
      // Check items alone get a mark, starting from the state the menu was built with.
      if (e.kind == MenuEntryKind::check_item) marks[e.id] = e.checked;
    }
    return Status::ok();
  }
  Status set_checked(const std::string& id, bool checked) override {
    if (mark_error) return Status::fail(*mark_error);
    // An id that is not in the menu is accepted and added.
    marks[id] = checked;
    return Status::ok();
  }
  Status create_tray_icon(const TrayIconSpec& spec) override {
    if (icon_error) return Status::fail(*icon_error);
    icon = spec;
    return Status::ok();
  }
};

// Holds the `done` callbacks so that a test decides when (and whether) the page answers.
class FakeFlusher : public PageFlusher {
 public:
  std::vector<std::chrono::milliseconds> limits;
  std::vector<std::function<void()>> pending;
  // The limit is recorded but not enforced. `limits` and `pending` grow together, so equal indexes
  // belong to the same request.
  void flush(std::chrono::milliseconds limit, std::function<void()> done) override {
    limits.push_back(limit);
    pending.push_back(std::move(done));
  }
};

}  // namespace mossfern::testing
