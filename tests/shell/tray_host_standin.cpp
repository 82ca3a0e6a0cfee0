// A stand-in for a desktop's tray on the session bus, for the window tests: it owns
// org.kde.StatusNotifierWatcher and plays the host that shows the items registered with it.
//
// Standard output, one JSON object a line:
//   {"event":"watching"}                     the watcher's name is owned
//   {"event":"registered","service":..,"bus":..,"path":..,"properties":{..}}
//                                            an item registered; its properties as a host reads them
//   {"event":"unregistered","service":..}    the item's owner left the bus
//   {"event":"signal","member":..,"args":[..]}  a signal of the item's exported menu
//   {"reply":"<command>","value":..} or {"reply":"<command>","error":".."}
// Standard input, one command a line, about the item registered last:
//   activate | secondary | properties | layout | click <menu item id> | quit
// A byte array comes out as a hex string; a dictionary as an object; tuples and arrays as lists.
#include <gio/gio.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

using Json = nlohmann::json;

// GDBus checks incoming calls against this description before it runs a handler. Both methods take
// exactly one string, which lets on_watcher_call unpack the argument before it looks at the
// method's name.
constexpr const char* kWatcherXml = R"XML(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>)XML";

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

// The one item the commands act on; a new registration replaces it. An empty bus means that none
// is registered, and call and on_menu_signal test for that.
struct Item {
  std::string service;  // as registered
  std::string bus;      // where it answers
  std::string path;
  std::string menu;     // its Menu property
  // 0 means no watch, as GLib does not give out 0 as an id.
  guint watch = 0;
};

// Set in on_bus, before any handler or command needs it. Handlers and commands all run on the main
// loop's thread, so this and the item need no lock.
GDBusConnection* connection = nullptr;
Item item;

// Flushed line by line, since output to a pipe is buffered and the test would wait for a line that
// is already written.
void say(const Json& line) {
  std::cout << line.dump() << '\n' << std::flush;
}

// Converts any value by descending into it. The caller keeps its reference to the value; every
// child fetched here is a new reference and is released here.
Json json_of(GVariant* value) {
  // Tested before the general case, which would turn a byte array into a list of numbers. The
  // bytes 0x0a 0xff come out as "0aff".
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BYTESTRING)) {
    gsize size = 0;
    const auto* bytes = static_cast<const unsigned char*>(g_variant_get_fixed_array(value, &size, 1));
    std::string hex;
    static const char* digits = "0123456789abcdef";
    for (gsize at = 0; at < size; ++at) {
      hex += digits[bytes[at] >> 4];
      hex += digits[bytes[at] & 15];
    }
    return hex;
  }
  switch (g_variant_classify(value)) {
    case G_VARIANT_CLASS_BOOLEAN: return static_cast<bool>(g_variant_get_boolean(value));
    case G_VARIANT_CLASS_BYTE: return g_variant_get_byte(value);
    case G_VARIANT_CLASS_INT16: return g_variant_get_int16(value);
    case G_VARIANT_CLASS_UINT16: return g_variant_get_uint16(value);
    case G_VARIANT_CLASS_INT32: return g_variant_get_int32(value);
    case G_VARIANT_CLASS_UINT32: return g_variant_get_uint32(value);
    case G_VARIANT_CLASS_INT64: return g_variant_get_int64(value);
    case G_VARIANT_CLASS_UINT64: return g_variant_get_uint64(value);
    case G_VARIANT_CLASS_DOUBLE: return g_variant_get_double(value);
    case G_VARIANT_CLASS_STRING:
    case G_VARIANT_CLASS_OBJECT_PATH:
    case G_VARIANT_CLASS_SIGNATURE: return g_variant_get_string(value, nullptr);
    // The wrapper leaves no trace in the JSON: a variant holding 5 is written as 5.
    case G_VARIANT_CLASS_VARIANT: {
      GVariant* inner = g_variant_get_variant(value);
      Json json = json_of(inner);
      g_variant_unref(inner);
      return json;
    }
    default: break;
  }
  // The pattern matches a dictionary with any key and value types. It goes by type, not content,
  // so an empty dictionary is {} and not [].
  const bool dictionary = g_variant_is_of_type(value, G_VARIANT_TYPE("a{?*}"));
  Json json = dictionary ? Json::object() : Json::array();
  const gsize count = g_variant_n_children(value);
  for (gsize at = 0; at < count; ++at) {
    GVariant* child = g_variant_get_child_value(value, at);
    if (dictionary) {
      GVariant* key = g_variant_get_child_value(child, 0);
      GVariant* entry = g_variant_get_child_value(child, 1);
      // Keys must be strings, as in a{sv}; for another key type get would throw.
      json[json_of(key).get<std::string>()] = json_of(entry);
      g_variant_unref(key);
      g_variant_unref(entry);
    } else {
      json.push_back(json_of(child));
    }
    g_variant_unref(child);
  }
  return json;
}

// One call to the item's owner; the answer or the error goes out as the command's reply.
void call(const std::string& command, const std::string& path, const char* interface, const char* method,
          GVariant* parameters, std::function<void(Json)> then = {}) {
  if (item.bus.empty()) {
    // The parameters arrive as a floating reference that the bus call would normally take over. No
    // call is made here, so they are sunk and released.
    g_variant_unref(g_variant_ref_sink(parameters));
    say({{"reply", command}, {"error", "no item registered"}});
    return;
  }
  GError* error = nullptr;
  // Blocks the main loop until the answer comes or 10 seconds pass; signals and commands that
  // arrive meanwhile are handled afterwards.
  GVariant* reply = g_dbus_connection_call_sync(connection, item.bus.c_str(), path.c_str(), interface, method,
                                                parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
  if (!reply) {
    say({{"reply", command}, {"error", error->message}});
    g_error_free(error);
    return;
  }
  // A D-Bus answer is always a tuple, so the value is a list even for one result, which then
  // stands at index 0.
  Json value = json_of(reply);
  g_variant_unref(reply);
  // With a follow-up the answer goes there and nothing is printed; errors have already been
  // printed above under the command's name.
  if (then) {
    then(std::move(value));
  } else {
    say({{"reply", command}, {"value", value}});
  }
}

// Returns null when the call failed, in which case call has already written the error line.
// Otherwise it takes the dictionary out of the answer's one-element tuple.
Json item_properties() {
  Json properties;
  call("properties", item.path, "org.freedesktop.DBus.Properties", "GetAll", g_variant_new("(s)", kItemInterface),
       [&](Json value) { properties = value.at(0); });
  return properties;
}

// Runs when the item's bus name has no owner, also if it had none when the watch began. The signal
// and the event still need the service name, so the item is cleared last.
void on_item_gone(GDBusConnection*, const char*, gpointer) {
  g_dbus_connection_emit_signal(connection, nullptr, "/StatusNotifierWatcher", kWatcherName,
                                "StatusNotifierItemUnregistered", g_variant_new("(s)", item.service.c_str()), nullptr);
  say({{"event", "unregistered"}, {"service", item.service}});
  g_bus_unwatch_name(item.watch);
  item = Item{};
}

void on_menu_signal(GDBusConnection*, const char* sender, const char*, const char*, const char* member,
                    GVariant* parameters, gpointer) {
  // The subscription exists from the start, so signals that come while no item is registered are
  // dropped here.
  if (item.bus.empty() || sender == nullptr) return;
  say({{"event", "signal"}, {"member", member}, {"args", json_of(parameters)}});
}

// Makes the caller's item the current one and announces it together with its properties. The
// service must not be empty, since its first character decides how it is read.
void register_item(const char* sender, const std::string& service) {
  // The old watch goes first: its id is lost with the old item, and the old owner's exit would
  // otherwise clear the new one.
  if (item.watch) g_bus_unwatch_name(item.watch);
  item = Item{};
  item.service = service;
  // Items register with an object path or with a bus name. "/a/b" sent by :1.7 gives bus :1.7 and
  // path /a/b; a name such as org.example.App is used as the bus, with the standard path.
  item.bus = service.front() == '/' ? sender : service;
  item.path = service.front() == '/' ? service : "/StatusNotifierItem";
  item.watch = g_bus_watch_name_on_connection(connection, item.bus.c_str(), G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr,
                                              on_item_gone, nullptr, nullptr);
  // Needs the bus and path set above. If the read fails, the result is null, has no Menu, and is
  // printed as null.
  Json properties = item_properties();
  if (properties.contains("Menu")) item.menu = properties["Menu"].get<std::string>();
  say({{"event", "registered"}, {"service", service}, {"bus", item.bus}, {"path", item.path},
       {"properties", properties}});
}

void on_watcher_call(GDBusConnection*, const char* sender, const char*, const char*, const char* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  const char* service = nullptr;
  // The & borrows the string from the parameters, so there is nothing to free.
  g_variant_get(parameters, "(&s)", &service);
  if (std::string(method) == "RegisterStatusNotifierItem") {
    if (service == nullptr || *service == '\0') {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs", "no service");
      return;
    }
    // Answered before register_item, which calls back into the item's owner. An owner still
    // waiting for this answer could not reply, and both sides would wait until a timeout.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    register_item(sender, service);
    g_dbus_connection_emit_signal(connection, nullptr, "/StatusNotifierWatcher", kWatcherName,
                                  "StatusNotifierItemRegistered", g_variant_new("(s)", service), nullptr);
  } else {
    // Other hosts are accepted and not recorded, as this program plays the host itself.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

GVariant* on_watcher_property(GDBusConnection*, const char*, const char*, const char*, const char* property,
                              GError**, gpointer) {
  const std::string name = property;
  // Constantly true, so an item finds a host without one having registered.
  if (name == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
  if (name == "ProtocolVersion") return g_variant_new_int32(0);
  const char* none[] = {nullptr};
  const char* one[] = {item.service.c_str(), nullptr};
  // The list has one entry at most. The strings are copied into the variant, so it does not depend
  // on the item afterwards.
  return g_variant_new_strv(item.service.empty() ? none : one, -1);
}

// Splits at white space, so the line's own ending is dropped and a blank line does nothing.
void run(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "activate" || command == "secondary") {
    call(command, item.path, kItemInterface, command == "activate" ? "Activate" : "SecondaryActivate",
         g_variant_new("(ii)", 10, 10));
  } else if (command == "properties") {
    Json properties = item_properties();
    // Null means the error has been printed already; a line here would be a second reply to one
    // command.
    if (!properties.is_null()) say({{"reply", command}, {"value", properties}});
  } else if (command == "layout") {
    const char* all[] = {nullptr};
    // Asks for the whole menu: from the root item 0, at unlimited depth (-1), and with an empty
    // name list, which means all properties.
    call(command, item.menu, kMenuInterface, "GetLayout", g_variant_new("(ii^as)", 0, -1, all));
  } else if (command == "click") {
    // Stays -1 when the command names no id.
    int id = -1;
    words >> id;
    call(command, item.menu, kMenuInterface, "Event",
         g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
  } else if (command == "quit") {
    std::exit(0);
  } else if (!command.empty()) {
    say({{"reply", command}, {"error", "unknown command"}});
  }
}

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer) {
  gchar* line = nullptr;
  gsize length = 0;
  const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
  if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) std::exit(0);
  if (line) {
    run(std::string(line, length));
    g_free(line);
  }
  // Keeps the watch; FALSE would remove it and no further command would be read.
  return TRUE;
}

// GLib calls this once connected, before it asks for the name. The object is therefore in place
// when the name appears and the first item registers.
void on_bus(GDBusConnection* bus, const char*, gpointer info) {
  connection = bus;
  static const GDBusInterfaceVTable vtable = {on_watcher_call, on_watcher_property, nullptr, {}};
  auto* node = static_cast<GDBusNodeInfo*>(info);
  g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", node->interfaces[0], &vtable, nullptr, nullptr,
                                    nullptr);
  // No sender or path is given, since the item is not known yet; the menu interface alone selects
  // the signals.
  g_dbus_connection_signal_subscribe(bus, nullptr, kMenuInterface, nullptr, nullptr, nullptr,
                                     G_DBUS_SIGNAL_FLAGS_NONE, on_menu_signal, nullptr, nullptr);
}

void on_name(GDBusConnection*, const char*, gpointer) { say({{"event", "watching"}}); }

// Also called when the bus cannot be reached or the name is already taken, so the test sees an
// exit code of 1 and does not wait for "watching".
void on_lost(GDBusConnection*, const char* name, gpointer) {
  std::fprintf(stderr, "tray-host-standin: cannot own %s\n", name);
  std::exit(1);
}

}  // namespace

int main() {
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
  // Without queueing, a name that another program owns leads straight to on_lost instead of a
  // silent wait for it to become free.
  g_bus_own_name(G_BUS_TYPE_SESSION, kWatcherName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, on_bus, on_name, on_lost,
                 node, nullptr);
  GIOChannel* input = g_io_channel_unix_new(0);
  // Hang-up is watched as well as input, so a closed pipe wakes on_input, which then ends the
  // program.
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_input, nullptr);
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
