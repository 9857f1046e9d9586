"""A stand-in for ibus's panel on a test desktop (ime.py starts it with `InputMethod(panel=True)`).

It owns org.freedesktop.IBus.Panel on ibus's own bus, as a desktop's panel does, and writes one line
to standard output for each property an engine registers or updates, as the panel hears of them:
"<key> <state> <symbol>" (the Hangul engine's "InputMode 1 한" is Hangul mode, "InputMode 0 EN"
Latin).  The first line is "ready" once it owns the name.

Usage: python3 ibuspanel.py IBUS_ADDRESS
"""

import sys

from gi.repository import Gio, GLib

PANEL_NAME = "org.freedesktop.IBus.Panel"
PANEL_PATH = "/org/freedesktop/IBus/Panel"
INTERFACE = """<node><interface name='org.freedesktop.IBus.Panel'>
  <method name='RegisterProperties'><arg direction='in' type='v' name='props'/></method>
  <method name='UpdateProperty'><arg direction='in' type='v' name='prop'/></method>
</interface></node>"""
REQUEST_NAME_DO_NOT_QUEUE = 4


def write(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def report(prop):
    # An IBusProperty: (type name, attachments, key, type, label, icon, tooltip, sensitive, visible,
    # state, sub-properties, symbol); label and symbol are IBusTexts (type name, attachments, text, ...).
    key, state = prop[2], prop[9]
    symbol = prop[11][2] if len(prop) > 11 and len(prop[11]) > 2 else ""
    write(f"{key} {state} {symbol}")


def method_call(_connection, _sender, _path, _interface, method, parameters, invocation):
    value = parameters.unpack()[0]
    if method == "RegisterProperties":
        for prop in value[2]:  # an IBusPropList: (type name, attachments, properties)
            report(prop)
    elif method == "UpdateProperty":
        report(value)
    invocation.return_value(None)


def main():
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    connection = Gio.DBusConnection.new_for_address_sync(sys.argv[1], flags, None, None)
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object(PANEL_PATH, node.interfaces[0], method_call, None, None)
    reply = connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "RequestName", GLib.Variant("(su)", (PANEL_NAME, REQUEST_NAME_DO_NOT_QUEUE)),
                                 None, Gio.DBusCallFlags.NONE, 5000, None)
    if reply.unpack()[0] != 1:
        write(f"name not owned: {reply.unpack()[0]}")
        return 1
    write("ready")
    GLib.MainLoop().run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
