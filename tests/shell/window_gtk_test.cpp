// Needs a display (scripts/test-window runs it under Xvfb): window "main" as the toolkit makes
// it, its close request, and the page flusher against a real web view.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <optional>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_config.hpp"
#include "dbus_tray_menu.hpp"
#include "gtk_tray.hpp"
#include "main_window.hpp"
#include "notification_interface.hpp"
#include "page_view.hpp"
#include "run.hpp"
#include "shell.hpp"
#include "shell_services.hpp"
#include "webkit_page_flusher.hpp"

namespace mossfern::shell {
namespace {

// Runs the main loop until the condition holds or a generous guard passes (then the test fails).
bool pump_until(const std::function<bool()>& condition, int guard_ms = 10000) {
  // The steady clock keeps the guard right when the system's wall clock is changed during a run.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(guard_ms);
  // The condition is checked before the guard, so one that already holds returns true without
  // running the main loop at all.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // FALSE makes the iteration non-blocking. A blocking one could sleep until some source is
    // ready, and the guard would not be looked at in the meantime.
    g_main_context_iteration(nullptr, FALSE);
    // The one millisecond pause keeps the wait from using a whole core while no source is ready.
    g_usleep(1000);
  }
  return true;
}

// Keeps the main loop running for a fixed time, so late timers and replies get their chance to
// fire. The guard is a second longer than the wait, so the condition is what normally ends it: 450
// ms waits 450 ms with a guard of 1450 ms.
void pump_for(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  pump_until([&] { return std::chrono::steady_clock::now() > end; }, ms + 1000);
}

// Checks what can be read from the hidden window first, then shows it, because the real size is
// settled only once the toolkit has mapped it.
TEST(MainWindow, IsMadeHiddenFramelessAndKeptAboveFromTheDefinition) {
  const auto definition = main_window_definition();
  // The icon is 2 by 1 pixels with four bytes each, hence the 8 bytes. The view is passed in
  // fresh, and the window is the one that puts it into a container.
  MainWindow window(definition, WEBKIT_WEB_VIEW(webkit_web_view_new()), RgbaImage{2, 1, std::vector<uint8_t>(8, 255)});
  GtkWindow* gtk = window.gtk_window();
  EXPECT_FALSE(window.is_visible().value());
  EXPECT_FALSE(gtk_window_get_decorated(gtk));
  EXPECT_FALSE(gtk_window_get_resizable(gtk));
  EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(gtk));
  EXPECT_TRUE(gtk_window_get_skip_pager_hint(gtk));
  EXPECT_TRUE(window.is_always_on_top().value());
  EXPECT_STREQ(gtk_window_get_title(gtk), "Mossfern");
  EXPECT_NE(gtk_window_get_icon(gtk), nullptr);
  // A screen without an RGBA visual returns null here. The check is then skipped, since a
  // see-through window cannot be had on such a screen.
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(GTK_WIDGET(gtk)))) {
    EXPECT_EQ(gtk_widget_get_visual(GTK_WIDGET(gtk)), rgba);
  }
  // The web view paints its own background, so the window's visual alone would not let the desktop
  // show through; the view's alpha has to be 0 as well.
  GdkRGBA background;
  webkit_web_view_get_background_color(window.web_view(), &background);
  EXPECT_EQ(background.alpha, 0.0);

  ASSERT_TRUE(window.show().is_ok());
  // Showing only asks for the window. Mapping may need turns of the main loop, and the size is
  // read after it.
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(gtk)); }));
  int width = 0, height = 0;
  gtk_window_get_size(gtk, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 440);
  ASSERT_TRUE(window.set_always_on_top(false).is_ok());
  EXPECT_FALSE(window.is_always_on_top().value());
  // No button event was sent to the view in this test, so there is no press a drag could start
  // from and the call has to fail with this text.
  EXPECT_EQ(window.start_dragging().error(), "no mouse press to drag from");
}

// The toolkit's default answer to a delete event is to destroy the window. This one must answer by
// hiding, so that the page inside survives and the same window can be shown again.
TEST(MainWindow, ASystemCloseRequestOnlyHidesIt) {
  MainWindow window(main_window_definition(), WEBKIT_WEB_VIEW(webkit_web_view_new()), std::nullopt);
  ASSERT_TRUE(window.show().is_ok());
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window.gtk_window())); }));
  // The close is delivered from the main loop and not inside this call, which is why the next step
  // pumps until the window is hidden.
  gtk_window_close(window.gtk_window());
  ASSERT_TRUE(pump_until([&] { return !window.is_visible().value(); }));
  // Not destroyed: the page is still in it and keeps running.
  EXPECT_EQ(gtk_bin_get_child(GTK_BIN(window.gtk_window())), GTK_WIDGET(window.web_view()));
  // Showing it again proves that the window is still usable after the close request, not merely
  // that its pointers remain.
  ASSERT_TRUE(window.show().is_ok());
  EXPECT_TRUE(window.is_visible().value());
}

// Delivers a made-up button event straight to the widget's handlers. The widget must be realized,
// since its GdkWindow is read here; callers wait for it to be mapped first.
void send_button(GtkWidget* widget, GdkEventType type, guint button) {
  GdkEvent* event = gdk_event_new(type);
  // gdk_event_free drops a reference on the event's window, so the event needs one of its own.
  // Without the extra reference the widget's window would lose one with each event sent.
  event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
  event->button.button = button;
  event->button.time = GDK_CURRENT_TIME;
  // A new event names no device. It gets the seat's pointer, as a real button event would have.
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(widget))));
  // The handlers run inside this call, so the window knows of the press or release as soon as
  // send_button returns and no pumping is needed.
  gtk_widget_event(widget, event);
  gdk_event_free(event);
}

// A drag may start only while the button that was pressed is still down. The last case shows that
// the button counts: press 1 then release 3 leaves button 1 held, so the drag is allowed, while
// press 1 then release 1 ends it.
TEST(MainWindow, DragsOnlyWhileTheButtonOfThePressIsHeld) {
  MainWindow window(main_window_definition(), WEBKIT_WEB_VIEW(webkit_web_view_new()), std::nullopt);
  ASSERT_TRUE(window.show().is_ok());
  GtkWidget* view = GTK_WIDGET(window.web_view());
  // The view must be mapped before the first event, because send_button reads its GdkWindow.
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(view); }));
  const struct {
    const char* why;
    std::vector<std::pair<GdkEventType, guint>> events;
    bool drags;
  } cases[] = {
      {"no press", {}, false},
      {"held", {{GDK_BUTTON_PRESS, 1}}, true},
      {"released before the page asked", {{GDK_BUTTON_PRESS, 1}, {GDK_BUTTON_RELEASE, 1}}, false},
      {"another button released", {{GDK_BUTTON_PRESS, 1}, {GDK_BUTTON_RELEASE, 3}}, true},
  };
  // All cases share one window, so none may leave a press behind. The "held" case sends no release
  // and relies on its drag having used the press up; otherwise the next case would not start
  // clean.
  for (const auto& c : cases) {
    for (const auto& [type, button] : c.events) send_button(view, type, button);
    EXPECT_EQ(window.start_dragging().is_ok(), c.drags) << c.why;
    // A drag takes the press: a second one needs a new press.
    EXPECT_FALSE(window.start_dragging().is_ok()) << c.why;
  }
}

TEST(PageView, StaysOnThePageOriginAndOpensNothingElse) {
  for (const char* allowed : {"mossfern://app/index.html", "mossfern://app/"}) EXPECT_TRUE(allows_navigation(allowed));
  for (const char* refused : {"https://example.com/", "about:blank", "file:///etc/passwd", "mossfern://other/", ""}) {
    EXPECT_FALSE(allows_navigation(refused)) << refused;
  }
  // A null address must be refused and not read, which the empty text in the list above does not
  // cover.
  EXPECT_FALSE(allows_navigation(nullptr));
}

// The switch counts only as an exact argument, so "--automation=1" leaves it off, and it may stand
// after other arguments, as in the last case. The arguments are kept whole, program name and
// switch included.
TEST(ShellOptions, AutomationOnlyWithItsSwitch) {
  const struct {
    std::vector<std::string> args;
    bool automation;
  } cases[] = {{{"mossfern"}, false}, {{"mossfern", "--automation"}, true}, {{"mossfern", "--automation=1"}, false},
               {{"mossfern", "x", "--automation"}, true}};
  for (const auto& c : cases) {
    std::vector<char*> argv;
    // The pointers borrow the text in c.args, which outlives the call. The array has no closing
    // null pointer as main's argv has, so the parser has to go by the count.
    for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    const auto options = parse_shell_options(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(options.automation, c.automation);
    EXPECT_EQ(options.arguments, c.args);
  }
}

// The stack size and name of the thread the builder ran on.
struct BuilderThread {
  // Stays 0 when the thread's attributes cannot be read, which makes the later stack size check
  // fail instead of passing unnoticed.
  std::size_t stack = 0;
  std::string name;
};

// Describes the calling thread, so it has to be called from inside the builder; called from the
// test body it would report the test's own thread.
BuilderThread where_it_runs() {
  BuilderThread seen;
  pthread_attr_t attributes;
  // The attributes are filled in, and so need destroying, only when this call succeeds.
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &seen.stack);
    pthread_attr_destroy(&attributes);
  }
  // Linux thread names take at most 16 bytes with the closing zero, so this buffer always has
  // room.
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  seen.name = name;
  return seen;
}

// The builder must run on a separate named thread with a large stack, and each way it can end must
// reach the caller as an Outcome. An exception must not leave the thread, where it would end the
// process; its text becomes the error.
TEST(ContextThread, BuildsOnItsOwnBigThreadAndPassesFailuresOn) {
  const pthread_t caller = pthread_self();
  const struct {
    const char* why;
    std::function<Outcome<AppContext>()> outcome;
    // Empty means that a context is expected; otherwise this is the exact error text.
    std::string error;
  } cases[] = {
      {"a context", [] { return Outcome<AppContext>::ok(AppContext{}); }, ""},
      {"a failure", [] { return Outcome<AppContext>::fail("bad version"); }, "bad version"},
      {"an exception", []() -> Outcome<AppContext> { throw std::runtime_error("window label"); }, "window label"},
  };
  for (const auto& c : cases) {
    // Starts as true so that a builder that was never run fails the check below.
    bool on_caller = true;
    BuilderThread seen;
    // The lambda writes to this frame from the other thread. That works because the call returns
    // after the builder has ended, so the values are read when nobody writes them any more.
    const auto built = build_on_context_thread([&]() -> Outcome<AppContext> {
      on_caller = pthread_equal(pthread_self(), caller) != 0;
      seen = where_it_runs();
      return c.outcome();
    });
    EXPECT_FALSE(on_caller) << c.why;
    EXPECT_GE(seen.stack, kContextThreadStack) << c.why;
    EXPECT_EQ(seen.name, "gen-context") << c.why;
    EXPECT_EQ(static_cast<bool>(built), c.error.empty()) << c.why;
    // The error is read only for the cases that expect a failure, as a success has none to give.
    if (!c.error.empty()) {
      EXPECT_EQ(built.error(), c.error) << c.why;
    }
  }
}

// Turns the asynchronous script call into a plain yes or no by pumping the main loop until the
// callback has run. Since a script that throws also comes back as false, expressions are best
// written as a full comparison, such as window.flushed === true.
bool page_value(WebKitWebView* view, const char* expression) {
  bool done = false, value = false;
  struct Out {
    bool* done;
    bool* value;
  } out{&done, &value};
  webkit_web_view_evaluate_javascript(
      view, expression, -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* o = static_cast<Out*>(data);
        // The finish call returns null when the script failed, which counts as false below. A
        // value that is returned belongs to the caller and has to be released.
        JSCValue* v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        *o->value = v && jsc_value_to_boolean(v);
        if (v) g_object_unref(v);
        *o->done = true;
      },
      &out);
  pump_until([&] { return done; });
  return value;
}

// The tray menu's item with this label (the unattached menu lives in a popup toplevel).
GtkWidget* menu_item(const char* text) {
  GtkWidget* found = nullptr;
  // The list belongs to the caller but the windows in it do not, so only the list is freed and the
  // returned item is a borrowed pointer.
  GList* windows = gtk_window_list_toplevels();
  for (GList* window = windows; window && !found; window = window->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window->data));
    // Toplevels left by other tests may be empty or hold something else, so only those whose child
    // is a menu are searched.
    if (!child || !GTK_IS_MENU(child)) continue;
    GList* items = gtk_container_get_children(GTK_CONTAINER(child));
    for (GList* item = items; item; item = item->next) {
      // g_strcmp0 accepts null, so an item without a label is simply no match.
      if (GTK_IS_MENU_ITEM(item->data) && g_strcmp0(gtk_menu_item_get_label(GTK_MENU_ITEM(item->data)), text) == 0) {
        found = GTK_WIDGET(item->data);
      }
    }
    g_list_free(items);
  }
  g_list_free(windows);
  return found;
}

// Builds the menu, puts the icon on it, then checks the two directions apart: setting a mark from
// the program must report nothing, and activating an item must report its id.
TEST(GtkTray, ChosenItemsReportTheirIdAndMarksChangeSilently) {
  GtkTrayPlatform tray;
  const std::vector<MenuEntry> entries = {{MenuEntryKind::item, "toggle", "Hiện / Ẩn", false},
                                          {MenuEntryKind::check_item, "on_top", "Luôn nằm trên", true},
                                          {MenuEntryKind::separator, "", "", false},
                                          {MenuEntryKind::item, "quit", "Thoát Mossfern", false}};
  ASSERT_TRUE(tray.create_menu(entries).is_ok());
  // A second menu is refused while the first one stands.
  EXPECT_FALSE(tray.create_menu(entries).is_ok());

  std::vector<std::string> chosen;
  // 2 by 2 pixels with four bytes each make the 16 bytes.
  const IconImage icon{2, 2, std::vector<std::uint8_t>(16, 200)};
  const IconImage empty{0, 0, {}};
  // The spec holds a pointer to the image, so the images are declared before it and outlive it. It
  // starts with the empty image to see the refusal first.
  TrayIconSpec spec{"main", &empty, "Mossfern", false, [&](const std::string& id) { chosen.push_back(id); }, {}};
  EXPECT_EQ(tray.create_tray_icon(spec).error(), "tray icon image is empty");
  spec.icon = &icon;
  // The same spec works once it has a real image, so the refused attempt must not have left a
  // half-made icon behind. The attempt after this one fails because the icon now exists.
  ASSERT_TRUE(tray.create_tray_icon(spec).is_ok());
  EXPECT_FALSE(tray.create_tray_icon(spec).is_ok());

  GtkWidget* on_top = menu_item("Luôn nằm trên");
  ASSERT_NE(on_top, nullptr);
  EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(on_top)));
  // GTK activates a check item when its state is changed by code, just as when it is clicked. The
  // tray has to hold that signal back, or the chosen list would hold "on_top" here.
  ASSERT_TRUE(tray.set_checked("on_top", false).is_ok());
  EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(on_top)));
  EXPECT_TRUE(chosen.empty()) << "setting a mark is not choosing the item";
  // "toggle" exists but is a plain item without a mark, and "nope" is no item at all; both must be
  // refused.
  EXPECT_FALSE(tray.set_checked("toggle", true).is_ok());
  EXPECT_FALSE(tray.set_checked("nope", true).is_ok());

  for (const char* text : {"Hiện / Ẩn", "Luôn nằm trên", "Thoát Mossfern"}) {
    GtkWidget* item = menu_item(text);
    ASSERT_NE(item, nullptr) << text;
    // Activating the item emits the same signal as a click, so the ids must arrive in the order of
    // this list.
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
  }
  EXPECT_EQ(chosen, (std::vector<std::string>{"toggle", "on_top", "quit"}));
  // Removing the icon twice must do no harm the second time.
  tray.remove_icon();
  tray.remove_icon();
}

// The exported menu's items as libdbusmenu holds them (the same the host reads over the bus).
DbusmenuMenuitem* dbus_item(DbusmenuMenuitem* root, const char* label) {
  // Looks at the direct children only. Unlike the list from gtk_container_get_children, this one
  // stays with the root item and must not be freed.
  for (GList* child = dbusmenu_menuitem_get_children(root); child; child = child->next) {
    auto* item = DBUSMENU_MENUITEM(child->data);
    // A separator may have no label, and g_strcmp0 takes the null that is then returned.
    if (g_strcmp0(dbusmenu_menuitem_property_get(item, DBUSMENU_MENUITEM_PROP_LABEL), label) == 0) return item;
  }
  return nullptr;
}

TEST(DbusTrayMenu, ClickedItemsReportTheirIdAndMarksChangeSilently) {
  DbusTrayMenu menu;
  std::vector<std::string> chosen;
  const std::vector<MenuEntry> entries = {{MenuEntryKind::item, "toggle", "Hiện / Ẩn", false},
                                          {MenuEntryKind::check_item, "on_top", "Luôn nằm trên", true},
                                          {MenuEntryKind::check_item, "autostart", "Khởi động cùng Windows", false},
                                          {MenuEntryKind::separator, "", "", false},
                                          {MenuEntryKind::item, "quit", "Thoát Mossfern", false}};
  ASSERT_TRUE(menu.build(entries, [&](const std::string& id) { chosen.push_back(id); }).is_ok());
  // The refusal must come before anything is replaced: the clicks further down still have to reach
  // the callback of the first build.
  EXPECT_FALSE(menu.build(entries, {}).is_ok());
  DbusmenuMenuitem* root = menu.root();
  // Each entry becomes one child in the given order, the separator included, so five entries give
  // five children and the separator has index 3.
  ASSERT_EQ(g_list_length(dbusmenu_menuitem_get_children(root)), 5u);
  auto* separator = DBUSMENU_MENUITEM(g_list_nth_data(dbusmenu_menuitem_get_children(root), 3));
  EXPECT_STREQ(dbusmenu_menuitem_property_get(separator, DBUSMENU_MENUITEM_PROP_TYPE), "separator");

  DbusmenuMenuitem* on_top = dbus_item(root, "Luôn nằm trên");
  ASSERT_NE(on_top, nullptr);
  EXPECT_EQ(dbusmenu_menuitem_property_get_int(on_top, DBUSMENU_MENUITEM_PROP_TOGGLE_STATE), 1);
  EXPECT_EQ(dbusmenu_menuitem_property_get_int(dbus_item(root, "Khởi động cùng Windows"),
                                               DBUSMENU_MENUITEM_PROP_TOGGLE_STATE), 0);
  // The item pointer is kept across this call and read again, so a mark must be changed on the
  // existing item and not by building the menu anew.
  ASSERT_TRUE(menu.set_checked("on_top", false).is_ok());
  EXPECT_EQ(dbusmenu_menuitem_property_get_int(on_top, DBUSMENU_MENUITEM_PROP_TOGGLE_STATE), 0);
  EXPECT_TRUE(chosen.empty()) << "setting a mark is not choosing the item";
  EXPECT_FALSE(menu.set_checked("toggle", true).is_ok());
  EXPECT_FALSE(menu.set_checked("nope", true).is_ok());

  for (const char* label : {"Hiện / Ẩn", "Luôn nằm trên", "Khởi động cùng Windows", "Thoát Mossfern"}) {
    DbusmenuMenuitem* item = dbus_item(root, label);
    ASSERT_NE(item, nullptr) << label;
    // Hands the item the event that a host sends on a click, without going over the bus.
    dbusmenu_menuitem_handle_event(item, DBUSMENU_MENUITEM_EVENT_ACTIVATED, g_variant_new_int32(0), 0);
  }
  EXPECT_EQ(chosen, (std::vector<std::string>{"toggle", "on_top", "autostart", "quit"}));
  // Clicking a check item leaves its mark to the tray logic.
  EXPECT_EQ(dbusmenu_menuitem_property_get_int(on_top, DBUSMENU_MENUITEM_PROP_TOGGLE_STATE), 0);
}

// Finds a message box that is on screen, or null. Hidden dialogs are passed over, so null also
// serves as proof that a box was closed. The pointer is borrowed and the caller must not release
// it.
GtkMessageDialog* open_message_box() {
  GtkMessageDialog* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next) {
    if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      found = GTK_MESSAGE_DIALOG(item->data);
    }
  }
  g_list_free(windows);
  return found;
}

// Each case runs a script that opens a box, answers the box from here and reads what the script
// got back. OK gives true, while Cancel and closing the box both give false. String() around the
// call turns even alert's undefined into a text that can be compared.
TEST(PageView, AlertAndConfirmAreTheShellsMessageBoxes) {
  const struct {
    const char* script;
    const char* message;
    GtkResponseType answer;
    const char* page_sees;
  } cases[] = {
      {"String(confirm('Thay thế dữ liệu?'))", "Thay thế dữ liệu?", GTK_RESPONSE_OK, "true"},
      {"String(confirm('Thay thế dữ liệu?'))", "Thay thế dữ liệu?", GTK_RESPONSE_CANCEL, "false"},
      {"String(confirm('Thay thế dữ liệu?'))", "Thay thế dữ liệu?", GTK_RESPONSE_DELETE_EVENT, "false"},
      {"String(alert('Đã lưu'))", "Đã lưu", GTK_RESPONSE_OK, "undefined"},
  };
  for (const auto& c : cases) {
    // Messages from the page are dropped by the empty handler, since the boxes are made by the
    // view's own dialog handling.
    WebKitWebView* view = create_page_view(
        webkit_web_context_get_default(),
        PageViewOptions{"main", "token", false, [](const PageCaller&, BridgeMessage, std::shared_ptr<Responder>) {}});
    // The view needs a real window around it, because the box is expected to be transient for that
    // window.
    MainWindow window(main_window_definition(), view, std::nullopt);
    bool loaded = false;
    // The unary plus turns the lambda into a plain function pointer, which G_CALLBACK can cast.
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                       if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                     }),
                     &loaded);
    webkit_web_view_load_html(view, "<p>box</p>", "mossfern://app/index.html");  // the view only goes there
    ASSERT_TRUE(pump_until([&] { return loaded; })) << c.script;

    struct Out {
      bool done = false;
      std::string text;
    } out;
    // The call returns at once. The result arrives in the callback after the box is answered, so
    // out must stay in place until done is set.
    webkit_web_view_evaluate_javascript(
        view, c.script, -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* o = static_cast<Out*>(data);
          JSCValue* v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
          if (v) {
            // The text is a new allocation and may be null, so it is copied into the string and
            // then freed.
            char* text = jsc_value_to_string(v);
            o->text = text ? text : "";
            g_free(text);
            g_object_unref(v);
          }
          o->done = true;
        },
        &out);
    GtkMessageDialog* box = nullptr;
    // The page runs in another process, so the box appears only after some turns of the main loop.
    ASSERT_TRUE(pump_until([&] { return (box = open_message_box()) != nullptr; })) << c.script;
    EXPECT_FALSE(out.done) << "the script waits for the answer: " << c.script;
    gchar* text = nullptr;
    g_object_get(box, "text", &text, nullptr);
    EXPECT_STREQ(text, c.message);
    g_free(text);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), "Mossfern");
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(box)), window.gtk_window());
    // Emits the response as a click on that button would, which lets the waiting script go on.
    gtk_dialog_response(GTK_DIALOG(box), c.answer);
    ASSERT_TRUE(pump_until([&] { return out.done; })) << c.script;
    EXPECT_EQ(out.text, c.page_sees) << c.script;
    EXPECT_EQ(open_message_box(), nullptr) << "the box is gone: " << c.script;
    // The flag goes out of scope before the window that holds the view, so the handler pointing at
    // it has to be gone by then.
    g_signal_handlers_disconnect_by_data(view, &loaded);
  }
}

// Keeps the last value and error and counts both kinds of answer together, so a call that is
// answered twice, or resolved and rejected, shows up as 2.
struct CountingAnswer : Responder {
  std::optional<Json> value;
  std::optional<std::string> error;
  int answers = 0;
  void resolve(const Json& v) override { value = v; ++answers; }
  void reject(const std::string& e) override { error = e; ++answers; }
};

// Arguments come from the page as free JSON, so wrong types, missing keys and non-objects must
// each end in one clear rejection. The texts are compared whole, since the page gets them as they
// are.
TEST(ShellServices, OddArgumentsFromThePageAreRefusedClearlyAndAnsweredOnce) {
  auto context = build_app_context();
  ASSERT_TRUE(context);
  Shell shell(std::move(context).value(), ShellOptions{}, nullptr, nullptr);
  // The services are initialised before the first route call, because the dialog, fs and
  // notification cases below depend on them.
  ASSERT_TRUE(dialog_service()->initialise(shell).is_ok());
  ASSERT_TRUE(file_access_service()->initialise(shell).is_ok());
  ASSERT_TRUE(notification_service()->initialise(shell).is_ok());
  const PageCaller page{"main", "mossfern://app/index.html", true};
  const struct {
    const char* name;
    Json args;
    std::string error;
  } cases[] = {
      {"event|listen", Json::object(), "missing required key event"},
      {"event|listen", Json{{"event", 5}}, "key event must be a text"},
      {"event|listen", Json{{"event", "a b"}}, "invalid event name: a b"},
      {"event|unlisten", Json{{"event", "e"}, {"id", "1"}}, "key id must be a listener id"},
      {"event|unlisten", Json{{"event", "e"}, {"id", -1}}, "key id must be a listener id"},
      {"event|emit", Json{{"event", Json::array()}}, "key event must be a text"},
      {"dialog|open", Json{{"filters", "json"}}, "dialog|open failed: key filters must be a list"},
      {"dialog|open", Json{{"filters", Json::array({Json{{"name", 1}, {"extensions", Json::array()}}})}},
       "dialog|open failed: key name must be a text"},
      {"dialog|open", Json{{"filters", Json::array({Json{{"name", "Mossfern"}}})}},
       "dialog|open failed: each filter needs a list of extensions"},
      {"dialog|open", Json{{"filters", Json::array({7})}}, "dialog|open failed: each filter must be an object"},
      {"dialog|open", Json{{"multiple", "yes"}}, "dialog|open failed: key multiple must be true or false"},
      {"dialog|save", Json{{"defaultPath", 1}}, "dialog|save failed: key defaultPath must be a text"},
      {"dialog|message", Json::object(), "dialog|message failed: missing required key message"},
      {"dialog|message", Json{{"message", "x"}, {"buttons", "yes_no"}},
       "dialog|message failed: key buttons must be ok or ok_cancel"},
      {"fs|read_text_file", Json{{"path", 1}}, "key path must be a text"},
      {"fs|write_text_file", Json{{"path", "/tmp/x.json"}}, "missing required key contents"},
      {"fs|write_text_file", Json{{"path", "/tmp/x.json"}, {"contents", "x"}}, "forbidden path: /tmp/x.json"},
      {"notification|notify", Json{{"title", 1}}, "key title must be a text"},
      {"notification|notify", Json{{"title", "t"}, {"body", false}}, "key body must be a text"},
      {"window|show", Json::object(), "window main is not created yet"},
      {"dialog|message", Json::array({1}), "invalid args for dialog|message: expected an object"},
      {"fs|read_text_file", Json("path"), "invalid args for fs|read_text_file: expected an object"},
  };
  for (const auto& c : cases) {
    auto answer = std::make_shared<CountingAnswer>();
    // The answer is checked right after this call without pumping, so a refusal has to be given
    // before route returns.
    shell.router().route(page, c.name, c.args, answer);
    // An optional without a value never equals a text, so a call that was wrongly accepted fails
    // here too.
    EXPECT_EQ(answer->error, c.error) << c.name << " " << c.args.dump();
    EXPECT_EQ(answer->answers, 1) << c.name << " " << c.args.dump();
  }
  EXPECT_EQ(open_message_box(), nullptr) << "no box was opened for a refused call";
}

// A notification server on the session bus, inside this process: it answers with the capabilities
// it is given and keeps every body it is sent.
class RecordingNotificationServer {
 public:
  RecordingNotificationServer() {
    node_ = g_dbus_node_info_new_for_xml(kNotificationInterface, nullptr);
    // Owning the name is asynchronous: neither flag is set until the main loop runs. Without
    // queueing, a name that is already taken is reported as lost at once instead of leaving the
    // test waiting for its turn.
    owner_ = g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                            on_bus, on_name, on_lost, this, nullptr);
  }
  ~RecordingNotificationServer() {
    // The id is still 0 when the bus was never reached, and then there is nothing to unregister.
    // The object goes first, so no call can come in for a server that is being torn down.
    if (registration_ != 0) g_dbus_connection_unregister_object(bus_, registration_);
    g_bus_unown_name(owner_);
    g_dbus_node_info_unref(node_);
  }
  // The bus callbacks hold this object's address, so a copy would not be the one they write to.
  RecordingNotificationServer(const RecordingNotificationServer&) = delete;
  RecordingNotificationServer& operator=(const RecordingNotificationServer&) = delete;

  bool owned = false;
  bool lost = false;
  std::vector<std::string> capabilities;
  std::vector<std::string> bodies;
  // Counts the GetCapabilities calls, to show that the answer is remembered and not fetched for
  // each note.
  int capability_questions = 0;

 private:
  static void on_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<RecordingNotificationServer*>(data);
    const std::string name = method;
    if (name == "GetServerInformation") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "recorder", "test", "1", "1.2"));
    } else if (name == "GetCapabilities") {
      // Counted before the reply is built from the current list, so a test can change the
      // capabilities between cases without a new server.
      ++self->capability_questions;
      GVariantBuilder list;
      g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
      for (const auto& capability : self->capabilities) g_variant_builder_add(&list, "s", capability.c_str());
      // Passing the builder for "as" uses it up, so it needs no clearing afterwards.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &list));
    } else if (name == "Notify") {
      const char* body = nullptr;
      // The body is the fifth argument of Notify, after the application name, the replaced id, the
      // icon and the summary. "&s" borrows the text from the message, and emplace_back copies it.
      g_variant_get_child(parameters, 4, "&s", &body);
      self->bodies.emplace_back(body);
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1u));
    } else {
      // Other methods get an empty reply, so that a caller is not left waiting for its timeout.
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }
  static void on_bus(GDBusConnection* bus, const char*, gpointer data) {
    static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
    auto* self = static_cast<RecordingNotificationServer*>(data);
    self->bus_ = bus;
    // GDBus calls this before it asks for the name, so the object is already there when a client
    // first finds the name on the bus.
    self->registration_ = g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications",
                                                            self->node_->interfaces[0], &vtable, self, nullptr, nullptr);
  }
  static void on_name(GDBusConnection*, const char*, gpointer data) { static_cast<RecordingNotificationServer*>(data)->owned = true; }
  static void on_lost(GDBusConnection*, const char*, gpointer data) { static_cast<RecordingNotificationServer*>(data)->lost = true; }

  GDBusNodeInfo* node_ = nullptr;
  guint owner_ = 0;
  GDBusConnection* bus_ = nullptr;
  guint registration_ = 0;
};

// A server that lists "body-markup" would read the note's tags, so the text must arrive escaped:
// "<b>" is sent as "&lt;b&gt;" and "&" as "&amp;", while the double quotes stay. A server without
// that capability gets the note unchanged, even if it lists "body-hyperlinks".
TEST(Notifications, ANoteIsShownAsTypedAlsoByAServerThatReadsMarkup) {
  RecordingNotificationServer server;
  // Either outcome ends the wait, so a taken name is reported at once and not after the full guard
  // time.
  ASSERT_TRUE(pump_until([&] { return server.owned || server.lost; }));
  ASSERT_TRUE(server.owned) << "another notification server holds the name on this bus";
  const std::string note = "<b>Tôm</b> & <a href=\"https://x.example\">dế</a>";
  const struct {
    std::vector<std::string> capabilities;
    std::string sent;
  } cases[] = {
      {{"actions", "body", "body-markup"}, "&lt;b&gt;Tôm&lt;/b&gt; &amp; &lt;a href=\"https://x.example\"&gt;dế&lt;/a&gt;"},
      {{"actions", "body", "body-hyperlinks"}, note},
  };
  const PageCaller page{"main", "mossfern://app/index.html", true};
  for (const auto& c : cases) {
    server.capabilities = c.capabilities;
    server.bodies.clear();
    server.capability_questions = 0;
    auto context = build_app_context();
    ASSERT_TRUE(context);
    // Each case gets its own shell. The capabilities are asked for once and kept, so a shell from
    // the case before would still go by the old list.
    Shell shell(std::move(context).value(), ShellOptions{}, nullptr, nullptr);
    ASSERT_TRUE(notification_service()->initialise(shell).is_ok());
    // As the page delivers: the permission first, then the notifications.
    auto permission = std::make_shared<CountingAnswer>();
    shell.router().route(page, "notification|is_permission_granted", Json::object(), permission);
    // The server answers from this same main loop, so the loop has to keep running until the reply
    // is in.
    ASSERT_TRUE(pump_until([&] { return permission->answers > 0; }));
    EXPECT_EQ(permission->value, Json(true));
    std::vector<std::shared_ptr<CountingAnswer>> shown;
    for (const char* title : {"Mochi: cho ăn", "Mochi: thú y"}) {
      shown.push_back(std::make_shared<CountingAnswer>());
      shell.router().route(page, "notification|notify", Json{{"title", title}, {"body", note}}, shown.back());
    }
    ASSERT_TRUE(pump_until([&] { return shown[0]->answers > 0 && shown[1]->answers > 0; }));
    EXPECT_EQ(server.bodies, (std::vector<std::string>{c.sent, c.sent}));
    // Two notes and the permission question together may cost one GetCapabilities call.
    EXPECT_EQ(server.capability_questions, 1) << "asked once";
  }
}

// The callback must come exactly once however the page's save ends. With the limit of 300 ms, the
// save that takes 30 ms and the one that fails can finish early, the one that never ends is cut
// off by the limit, and a page without the entry has nothing to wait for.
TEST(PageFlusher, WaitsForThePageOnceAndNeverLongerThanTheLimit) {
  const struct {
    const char* why;
    const char* script;
    bool flushed;
  } cases[] = {
      {"a save that finishes", "window.__mossfernFlush = () => new Promise(r => setTimeout(() => { window.flushed = true; r(); }, 30));", true},
      {"a save that fails", "window.__mossfernFlush = () => { window.flushed = true; return Promise.reject('save failed'); };", true},
      {"a save that never ends", "window.__mossfernFlush = () => { window.flushed = true; return new Promise(() => {}); };", true},
      {"a page without the entry", "", false},
  };
  for (const auto& c : cases) {
    // No container takes this view, so the test sinks the floating reference and owns the view
    // until the unref at the end.
    WebKitWebView* view = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()));
    bool loaded = false;
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                       if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                     }),
                     &loaded);
    // Set to false first, so that the page without the entry gives a real false and not an
    // undefined value.
    const std::string html = std::string("<script>window.flushed = false;") + c.script + "</script>";
    webkit_web_view_load_html(view, html.c_str(), "https://flush.test/");
    ASSERT_TRUE(pump_until([&] { return loaded; })) << c.why;

    int done = 0;
    {
      // The flusher is destroyed before the further wait, so a timer or script reply that outlives
      // it would still be noticed as a second call.
      WebKitPageFlusher flusher(view);
      flusher.flush(std::chrono::milliseconds(300), [&] { ++done; });
      ASSERT_TRUE(pump_until([&] { return done > 0; })) << c.why;
    }
    pump_for(450);  // past the limit: the timer must not call again
    EXPECT_EQ(done, 1) << c.why;
    EXPECT_EQ(page_value(view, "window.flushed === true"), c.flushed) << c.why;
    g_signal_handlers_disconnect_by_data(view, &loaded);
    g_object_unref(view);
  }
}

// The window remembers whether it was hidden by choice when its page is loaded again, because the
// fresh page asks to be shown as on a first start. In the first case that request must be held
// back; in the third the window was never on screen, so the page may show it although it is hidden
// too.
TEST(MainWindow, APageReloadedAfterItsProcessEndedKeepsTheWindowHiddenUntilTheUserShowsIt) {
  const struct {
    const char* why;
    bool shown_before, hidden_at_reload, page_shows;
  } cases[] = {
      {"the user had hidden it", true, true, false},
      {"it was on screen", true, false, true},
      {"the first start's page had not shown it yet", false, true, true},
  };
  for (const auto& c : cases) {
    MainWindow window(main_window_definition(), WEBKIT_WEB_VIEW(webkit_web_view_new()), std::nullopt);
    if (c.shown_before) {
      ASSERT_TRUE(window.show().is_ok());
    }
    if (c.hidden_at_reload) {
      ASSERT_TRUE(window.hide().is_ok());
    }
    // Has to come after the show and hide calls above, since it goes by the window's state at the
    // moment of the reload, and before the page's own requests.
    window.keep_shown_state_through_reload();
    // A request that is held back still reports success, so the page does not take it for an
    // error. Asking for focus must not bring the window up either.
    ASSERT_TRUE(window.show_for_page().is_ok()) << c.why;
    ASSERT_TRUE(window.focus_for_page().is_ok()) << c.why;
    EXPECT_EQ(window.is_visible().value(), c.page_shows) << c.why;
    // The tray (or a second start) always shows it, and the page's own requests work again.
    ASSERT_TRUE(window.show().is_ok());
    // After the user's show, a plain hide no longer blocks the page: the holding back ends there
    // and is not renewed without another reload.
    ASSERT_TRUE(window.hide().is_ok());
    ASSERT_TRUE(window.show_for_page().is_ok());
    EXPECT_TRUE(window.is_visible().value()) << c.why;
  }
}

// The page is built as text, so the address must not be able to add markup to it.
TEST(PageView, TheFailedLoadPageLinksOnlyBackToThePagesOwnOrigin) {
  const auto page = failed_load_page("mossfern://app/index.html");
  EXPECT_NE(page.find("Không mở được trang này"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"mossfern://app/index.html\">"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // The last address starts with the right origin but carries a quote and a script tag. It must
  // give no link at all, so a check of the beginning alone is not enough.
  for (const char* start : {"", "https://example.com/", "mossfern://app/\"><script>x()</script>"}) {
    EXPECT_EQ(failed_load_page(start).find("<a "), std::string::npos) << start;
  }
}

}  // namespace
}  // namespace mossfern::shell

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Unlike gtk_init, this returns false when no display can be opened, which leaves room for a
  // message that names the script to use.
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no display: run through scripts/test-window\n");
    // A failing exit code keeps a run without a display from counting as a pass.
    return 1;
  }
  return RUN_ALL_TESTS();
}
