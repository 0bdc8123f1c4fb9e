#!/usr/bin/python3
# A StatusNotifierItem tray host for the end-to-end tests: the StatusNotifierWatcher and
# its own host in one, on the private session bus the test runs on. It reads an item's
# menu over com.canonical.dbusmenu the way GNOME's AppIndicator extension does: the
# layout is fetched once, then again only after LayoutUpdated or when AboutToShow asks
# for it. Labels are read by the menu protocol's rules, as KDE Plasma and the GTK bars read
# them ("__" is one "_", a lone "_" marks the access key and is not shown); GNOME's own
# reading is met in the GNOME end-to-end test.
import os
import re
import time

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM_IFACE = "org.kde.StatusNotifierItem"
MENU_IFACE = "com.canonical.dbusmenu"
PLASMA_HOST = "org.kde.StatusNotifierHost-%d" % os.getpid()

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>
"""


def pump(seconds=0.0):
    """Dispatches the bus's pending messages, for at least the given time."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_until(condition, timeout, what):
    # A sanitizer build runs several times slower: PONDREL_TIME_SCALE stretches every wait.
    end = time.monotonic() + timeout * int(os.environ.get("PONDREL_TIME_SCALE", "1"))
    while time.monotonic() < end:
        pump()
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def shown_label(label):
    return re.sub(r"__|_", lambda m: "_" if m.group(0) == "__" else "", label)


class Watcher:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.items = []  # "service/path" of the items registered now, in order
        self.registrations = 0
        self._node = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML)
        self._object_id = 0
        self.bus.signal_subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                                  "/org/freedesktop/DBus", None, Gio.DBusSignalFlags.NONE, self._owner_changed)

    def _request_name(self, name):
        reply = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "RequestName", GLib.Variant("(su)", (name, 4)), None,
                                   Gio.DBusCallFlags.NONE, 5000, None)
        assert reply.unpack()[0] == 1, "the name %s is taken" % name

    def _release_name(self, name):
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "ReleaseName", GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE, 5000, None)

    def start(self, kded=False):
        """kded: as KDE Plasma's watcher, a module of kded, which claims a host at all times and
        announces one only when a panel's host registers (host_up)."""
        self._object_id = self.bus.register_object(WATCHER_PATH, self._node.interfaces[0], self._call,
                                                   self._property, None)
        self._request_name(WATCHER)
        if kded:
            self._request_name("org.kde.kded5")
        else:
            self._emit("StatusNotifierHostRegistered", None)

    def stop(self):
        self._release_name(WATCHER)
        self.bus.unregister_object(self._object_id)
        self.items = []

    def host_up(self):
        """Plasma's panel starts: its host takes a name of its own and registers."""
        self._request_name(PLASMA_HOST)
        self._emit("StatusNotifierHostRegistered", None)

    def host_down(self):
        """Plasma's panel ends: its host's name goes, and kded's watcher says nothing."""
        self._release_name(PLASMA_HOST)

    def _emit(self, name, params):
        self.bus.emit_signal(None, WATCHER_PATH, WATCHER, name, params)

    def _call(self, _bus, sender, _path, _iface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            arg = params.unpack()[0]
            item = sender + arg if arg.startswith("/") else arg + "/StatusNotifierItem"
            if item not in self.items:
                self.items.append(item)
                self.registrations += 1
                self._emit("StatusNotifierItemRegistered", GLib.Variant("(s)", (item,)))
        invocation.return_value(None)

    def _property(self, _bus, _sender, _path, _iface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", self.items)
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def _owner_changed(self, _bus, _sender, _path, _iface, _signal, params):
        name, _old, new = params.unpack()
        if name.startswith(":") and not new:
            gone = [item for item in self.items if item.startswith(name + "/")]
            for item in gone:
                self.items.remove(item)
                self._emit("StatusNotifierItemUnregistered", GLib.Variant("(s)", (item,)))

    def item(self, timeout=10):
        wait_until(lambda: self.items, timeout, "a StatusNotifierItem to register")
        return Item(self.bus, self.items[0])


class Item:
    def __init__(self, bus, item):
        self.bus = bus
        self.service, _, rest = item.partition("/")
        self.path = "/" + rest
        self.menu_path = self._get(ITEM_IFACE, self.path, "Menu")
        self.layout = {}  # id -> (properties, child ids)
        self.layout_updates = 0
        bus.signal_subscribe(self.service, MENU_IFACE, "LayoutUpdated", self.menu_path, None,
                             Gio.DBusSignalFlags.NONE, self._layout_updated)
        self._fetch(0)

    def _call(self, iface, path, method, params, signature=None):
        reply = self.bus.call_sync(self.service, path, iface, method, params,
                                   GLib.VariantType(signature) if signature else None,
                                   Gio.DBusCallFlags.NONE, 10000, None)
        return reply.unpack() if reply else None

    def _get(self, iface, path, name):
        return self._call("org.freedesktop.DBus.Properties", path, "Get",
                          GLib.Variant("(ss)", (iface, name)))[0]

    def _fetch(self, parent):
        _revision, layout = self._call(MENU_IFACE, self.menu_path, "GetLayout",
                                       GLib.Variant("(iias)", (parent, -1, [])))
        self._store(layout)

    def _store(self, node):
        node_id, props, children = node
        # A submenu's own layout may come without the entry's properties: keep those known.
        known = self.layout.get(node_id, ({}, []))[0]
        self.layout[node_id] = ({**known, **props}, [child[0] for child in children])
        for child in children:
            self._store(child)

    def _layout_updated(self, _bus, _sender, _path, _iface, _signal, params):
        self.layout_updates += 1
        try:
            self._fetch(params.unpack()[1])
        except GLib.Error:
            pass  # the item has just left

    def activate(self):
        self._call(ITEM_IFACE, self.path, "Activate", GLib.Variant("(ii)", (0, 0)))

    def open(self, menu_id=0):
        """Opens a menu as the panel does; returns its visible entries as (id, shown label)."""
        needs_update = self._call(MENU_IFACE, self.menu_path, "AboutToShow", GLib.Variant("(i)", (menu_id,)))[0]
        # Signals the item sent while it prepared the menu arrive before the reply to a
        # later call of ours; a short pause takes in those it sends just after.
        self._call("org.freedesktop.DBus.Peer", "/", "Ping", None)
        pump(0.3)
        if needs_update:
            self._fetch(menu_id)
        entries = []
        for child in self.layout.get(menu_id, ({}, []))[1]:
            props = self.layout[child][0]
            if props.get("visible", True) and props.get("type", "standard") != "separator":
                entries.append((child, shown_label(props.get("label", ""))))
        return entries

    def entry(self, entries, label):
        for entry_id, shown in entries:
            if shown == label:
                return entry_id
        raise AssertionError("no entry %r in %r" % (label, [shown for _, shown in entries]))

    def click(self, entry_id):
        self._call(MENU_IFACE, self.menu_path, "Event",
                   GLib.Variant("(isvu)", (entry_id, "clicked", GLib.Variant("i", 0), 0)))


if __name__ == "__main__":
    # "sni_host.py serve": a tray host and nothing else, until killed; "sni_host.py serve
    # kded": KDE Plasma's watcher without its panel, which claims a host that is not there.
    import sys

    Watcher().start(kded=sys.argv[2:] == ["kded"])
    GLib.MainLoop().run()
