/*
 * Puts a tray item object on a D-Bus connection, answers a host's calls and property reads, and
 * reports the watcher's coming and going. start exports the object and asks for a bus name; once
 * that is gained or refused, service_ is set and follow_watcher begins, and only then can
 * register_with_watcher send its call. GDBus hands the static functions this object as user data.
 * bus_ is non-null exactly while the item is started.
 */
#include "status_notifier_item.hpp"

#include <unistd.h>

#include <memory>

#include "tray_pixmap.hpp"

namespace mossfern::shell {

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// GDBus answers introspection from this text and checks incoming calls against it, so names and
// types here must agree with on_get_property and on_method_call.
constexpr const char* kItemXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// Without an icon, or when the conversion yields no bytes, the result is an empty list of the same
// type, still a valid property value. The bytes are copied into the variant; a 22 by 22 icon takes
// 22 * 22 * 4 = 1936 of them.
GVariant* pixmaps_of(const IconImage* icon) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(iiay)"));
  if (icon) {
    const std::vector<std::uint8_t> argb = argb32_network_order(*icon);
    if (!argb.empty()) {
      GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
      g_variant_builder_add(&list, "(ii@ay)", icon->width, icon->height, bytes);
    }
  }
  // Sinking turns the floating reference into an owned one: the same list serves repeated property
  // reads and is released in stop.
  return g_variant_ref_sink(g_variant_builder_end(&list));
}

// An empty array has no element to take its type from, so the type is given.
GVariant* no_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

}  // namespace

StatusNotifierItem::~StatusNotifierItem() { stop(); }

Status StatusNotifierItem::start(GDBusConnection* bus, const StatusNotifierLook& look,
                                 StatusNotifierHandlers handlers) {
  if (bus_) return Status::fail("the status notifier item exists already");
  GError* error = nullptr;
  node_ = g_dbus_node_info_new_for_xml(kItemXml, &error);
  if (!node_) {
    Status failed = Status::fail(std::string("status notifier interface: ") + error->message);
    g_error_free(error);
    return failed;
  }
  static const GDBusInterfaceVTable vtable{on_method_call, on_get_property, nullptr, {}};
  object_id_ = g_dbus_connection_register_object(bus, kItemPath, node_->interfaces[0], &vtable, this, nullptr, &error);
  // Zero means the registration failed. bus_ is not set yet, so stop would return at once and
  // node_ has to be released here.
  if (object_id_ == 0) {
    Status failed = Status::fail(std::string("cannot put the status notifier item on the bus: ") + error->message);
    g_error_free(error);
    g_dbus_node_info_unref(node_);
    node_ = nullptr;
    return failed;
  }
  bus_ = G_DBUS_CONNECTION(g_object_ref(bus));
  cancellable_ = g_cancellable_new();
  id_ = look.id;
  title_ = look.title;
  menu_path_ = look.menu_path;
  pixmaps_ = pixmaps_of(look.icon);
  handlers_ = std::move(handlers);
  // The name hosts know items by; without it the connection's own name serves as well.
  const std::string name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
  // DO_NOT_QUEUE makes a name that is already taken fail through on_name_lost instead of waiting
  // for its owner to leave. Process 4321 asks for org.kde.StatusNotifierItem-4321-1. The outcome
  // arrives from the event loop, after start has returned.
  name_id_ = g_bus_own_name_on_connection(bus_, name.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, on_name_settled,
                                          on_name_lost, this, nullptr);
  return Status::ok();
}

void StatusNotifierItem::stop() {
  if (!bus_) return;
  // Cancelled first, so that a registration still under way ends as cancelled and its done is
  // dropped without being called.
  g_cancellable_cancel(cancellable_);
  g_object_unref(cancellable_);
  cancellable_ = nullptr;
  if (watch_id_) g_bus_unwatch_name(watch_id_);
  if (name_id_) g_bus_unown_name(name_id_);
  g_dbus_connection_unregister_object(bus_, object_id_);
  watch_id_ = name_id_ = object_id_ = 0;
  g_dbus_node_info_unref(node_);
  node_ = nullptr;
  g_variant_unref(pixmaps_);
  pixmaps_ = nullptr;
  // Hosts drop the item at once when its name goes, not at the process's end.
  g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
  g_object_unref(bus_);
  bus_ = nullptr;
}

// Before the name is settled, or after stop, done is called within this very call; otherwise it
// runs later from the event loop.
void StatusNotifierItem::register_with_watcher(std::function<void(const std::string& error)> done) {
  if (!bus_ || service_.empty()) {
    done("the item has no bus name yet");
    return;
  }
  using Done = std::function<void(const std::string&)>;
  // GDBus takes a plain function pointer, so done travels as a heap copy in the user data. The
  // unique_ptr frees it on each path, the cancelled one included. The lambda does not touch the
  // item, which may be gone by then.
  g_dbus_connection_call(
      bus_, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
      g_variant_new("(s)", service_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Done> answer(static_cast<Done*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) {
          g_variant_unref(reply);
          (*answer)("");
          return;
        }
        // A call cancelled by stop stays silent, because what done refers to may no longer exist.
        const bool stopped = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        const std::string reason = error->message;
        g_error_free(error);
        if (!stopped) (*answer)(reason);
      },
      new Done(std::move(done)));
}

void StatusNotifierItem::on_name_settled(GDBusConnection*, const gchar* name, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  self->service_ = name;
  self->follow_watcher();
}

// GDBus reports a refused request here as well as a later loss. Only a refusal on an open
// connection is acted on: service_ is still empty then, and a unique name such as :1.87 fills it.
void StatusNotifierItem::on_name_lost(GDBusConnection* bus, const gchar*, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  if (!self->service_.empty() || !bus || g_dbus_connection_is_closed(bus)) return;
  // Someone else holds the name: the item is known by the connection's own name instead.
  self->service_ = g_dbus_connection_get_unique_name(bus);
  self->follow_watcher();
}

// Both name outcomes lead here, so the guard keeps it to one watch. GDBus reports the present
// state first, so watcher_vanished is called even if no watcher ever appears.
void StatusNotifierItem::follow_watcher() {
  if (watch_id_) return;
  watch_id_ = g_bus_watch_name_on_connection(bus_, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, on_watcher_appeared,
                                             on_watcher_vanished, this, nullptr);
}

void StatusNotifierItem::on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  if (self->handlers_.watcher_appeared) self->handlers_.watcher_appeared();
}

void StatusNotifierItem::on_watcher_vanished(GDBusConnection*, const gchar*, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  if (self->handlers_.watcher_vanished) self->handlers_.watcher_vanished();
}

void StatusNotifierItem::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                        const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                                        gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  // None of the four methods declares an output, so one empty reply fits them all. The click's
  // coordinates are not passed on.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // Answered first: what the click does may take a while, and the host waits for the answer.
  const std::string name = method;
  if (name == "Activate" && self->handlers_.activate) {
    self->handlers_.activate();
  } else if (name == "SecondaryActivate" && self->handlers_.secondary_activate) {
    self->handlers_.secondary_activate();
  }
  // ContextMenu: hosts show the exported menu themselves. Scroll: nothing to scroll.
}

// The type returned must match the one in kItemXml, and a property added there needs a branch
// here, or reads of it end in the error at the bottom.
GVariant* StatusNotifierItem::on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                              const gchar* property, GError** error, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  const std::string name = property;
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(self->id_.c_str());
  if (name == "Title") return g_variant_new_string(self->title_.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconPixmap") return g_variant_ref(self->pixmaps_);  // GDBus takes the reference returned
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return no_pixmaps();
  if (name == "IconName" || name == "OverlayIconName" || name == "AttentionIconName" || name == "AttentionMovieName") {
    return g_variant_new_string("");
  }
  if (name == "ToolTip") {
    return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), self->title_.c_str(), "");
  }
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (name == "Menu") return g_variant_new_object_path(self->menu_path_.c_str());
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return nullptr;
}

}  // namespace mossfern::shell
