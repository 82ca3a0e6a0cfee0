// A notification server that takes org.freedesktop.Notifications on the session bus and never
// answers a call, as a hung server would. Prints "ready" once it owns the name and one line per
// call it swallowed ("call Notify"), for the window tests.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "notification_interface.hpp"

namespace {

std::vector<GDBusMethodInvocation*> swallowed;  // kept, so the callers wait for ever

void on_call(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant*,
             GDBusMethodInvocation* invocation, gpointer) {
  swallowed.push_back(G_DBUS_METHOD_INVOCATION(g_object_ref(invocation)));
  std::printf("call %s\n", method);
  std::fflush(stdout);
}

void on_bus(GDBusConnection* bus, const char*, gpointer info) {
  static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
  auto* node = static_cast<GDBusNodeInfo*>(info);
  g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", node->interfaces[0], &vtable, nullptr,
                                    nullptr, nullptr);
}

void on_name(GDBusConnection*, const char*, gpointer) {
  std::printf("ready\n");
  std::fflush(stdout);
}

void on_lost(GDBusConnection*, const char* name, gpointer) {
  std::fprintf(stderr, "silent-notification-server: cannot own %s\n", name);
  std::exit(1);
}

}  // namespace

int main() {
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kNotificationInterface, nullptr);
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, on_bus,
                 on_name, on_lost, node, nullptr);
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
