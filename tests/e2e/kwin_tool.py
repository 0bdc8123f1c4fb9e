#!/usr/bin/python3
# What the Plasma end-to-end test asks of KWin and of the picture on screen, on the
# session bus:
#   kwin_tool.py shot FILE.png               the screen through KWin's ScreenShot2 (KWin
#                                            runs with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1)
#   kwin_tool.py windows                     every window KWin manages, one JSON object a
#                                            line: caption, pid, x, y, width, height, popup,
#                                            dock (a KWin script lists workspace.clientList())
#   kwin_tool.py find-icon FILE.png X Y W H  the centre "x y" of pondrel's icon (its orange
#                                            arrow) inside the rectangle; fails when absent
#   kwin_tool.py rows FILE.png X Y W H       the rows of a menu drawn in the rectangle, top to
#                                            bottom, one "kind centre-y" a line: "item" for a
#                                            band of text or icon, "line" for a separator
#   kwin_tool.py menu SERVICE PATH ID        the visible entries of the item's dbusmenu ID,
#                                            one "id type label-as-shown" a line
import json
import os
import struct
import sys
import tempfile
import zlib

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib


def session():
    return dbus.SessionBus()


# Pictures: raw BGRA (little-endian ARGB32, as KWin sends it) kept as a PNG of RGBA rows.
def write_png(path, width, height, rgba):
    raw = b"".join(b"\0" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


def read_png(path):
    """Width, height and RGBA bytes of a PNG written by write_png."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    return width, height, b"".join(raw[y * stride + 1:(y + 1) * stride] for y in range(height))


def shot(path):
    bus = session()
    kwin = bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2")
    read_end, write_end = os.pipe()
    results = kwin.CaptureActiveScreen({"native-resolution": True}, dbus.types.UnixFd(write_end),
                                       dbus_interface="org.kde.KWin.ScreenShot2", timeout=30)
    os.close(write_end)
    data = b""
    with os.fdopen(read_end, "rb") as pipe:
        while True:
            block = pipe.read(1 << 20)
            if not block:
                break
            data += block
    width, height, stride = int(results["width"]), int(results["height"]), int(results["stride"])
    bgra = b"".join(data[y * stride:y * stride + width * 4] for y in range(height))
    rgba = bytearray(bgra)
    rgba[0::4], rgba[2::4], rgba[3::4] = bgra[2::4], bgra[0::4], b"\xff" * (width * height)
    write_png(path, width, height, bytes(rgba))


# A KWin script that hands its answer back by calling this process over D-Bus.
class Answer(dbus.service.Object):
    def __init__(self, bus, loop):
        super().__init__(bus, "/Answer")
        self.loop = loop
        self.text = None

    @dbus.service.method("org.pondrel.Answer", in_signature="s", out_signature="")
    def Put(self, text):
        self.text = str(text)
        self.loop.quit()


def run_kwin_script(body):
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = session()
    loop = GLib.MainLoop()
    answer = Answer(bus, loop)
    me = bus.get_unique_name()
    name = "pondrel-probe-%d" % os.getpid()
    with tempfile.NamedTemporaryFile("w", suffix=".js", delete=False) as script:
        script.write(body.replace("ANSWER", 'callDBus("%s", "/Answer", "org.pondrel.Answer", "Put", ' % me))
    scripting = bus.get_object("org.kde.KWin", "/Scripting")
    try:
        number = int(scripting.loadScript(script.name, name, dbus_interface="org.kde.kwin.Scripting", signature="ss"))
        if number < 0:
            raise SystemExit("KWin did not load the script")
        # Runs the scripts loaded and not yet running: this one.
        scripting.start(dbus_interface="org.kde.kwin.Scripting")
        GLib.timeout_add(10000 * int(os.environ.get("PONDREL_TIME_SCALE", "1")), loop.quit)
        loop.run()
    finally:
        scripting.unloadScript(name, dbus_interface="org.kde.kwin.Scripting", signature="s")
        os.unlink(script.name)
    if answer.text is None:
        raise SystemExit("the KWin script did not answer")
    return answer.text


WINDOWS_SCRIPT = """
var list = workspace.clientList().map(function (c) {
    var g = c.frameGeometry;
    return { caption: c.caption, pid: c.pid, x: g.x, y: g.y, width: g.width, height: g.height,
             popup: !!c.popupWindow, dock: !!c.dock };
});
ANSWER JSON.stringify(list));
"""


def windows():
    for window in json.loads(run_kwin_script(WINDOWS_SCRIPT)):
        print(json.dumps(window))


def region(args):
    path, x, y, w, h = args[0], *map(int, args[1:5])
    width, height, rgba = read_png(path)
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(width, x + w), min(height, y + h)
    return width, rgba, x0, y0, x1, y1


def pixel(width, rgba, x, y):
    i = (y * width + x) * 4
    return rgba[i], rgba[i + 1], rgba[i + 2]


def find_icon(args):
    # The arrow's orange (#ff9d1a), which no Breeze panel part has.
    width, rgba, x0, y0, x1, y1 = region(args)
    xs, ys = [], []
    for y in range(y0, y1):
        for x in range(x0, x1):
            r, g, b = pixel(width, rgba, x, y)
            if r > 200 and 110 < g < 190 and b < 90:
                xs.append(x)
                ys.append(y)
    if len(xs) < 4:
        raise SystemExit("no orange pixels of pondrel's icon")
    # The arrow is the icon's upper right part: the icon's centre lies below and left of it.
    print((min(xs) + max(xs)) // 2 - (max(xs) - min(xs)) // 3, (min(ys) + max(ys)) // 2 + (max(ys) - min(ys)) // 2)


def rows(args):
    width, rgba, x0, y0, x1, y1 = region(args)
    # Inside the frame: the outer pixels are border, rounding and shadow.
    x0, x1 = x0 + 6, x1 - 6
    counts = {}
    for y in range(y0, y1):
        for x in range(x0, x1):
            p = pixel(width, rgba, x, y)
            counts[p] = counts.get(p, 0) + 1
    ground = max(counts, key=counts.get)

    def inked(y):
        n = 0
        for x in range(x0, x1):
            if sum(abs(a - b) for a, b in zip(pixel(width, rgba, x, y), ground)) > 60:
                n += 1
        return n

    marks = [inked(y) for y in range(y0 + 3, y1 - 3)]
    bands, start = [], None
    for i, n in enumerate(marks + [0]):
        if n and start is None:
            start = i
        elif not n and start is not None:
            bands.append((start, i, max(marks[start:i])))
            start = None
    span = x1 - x0
    for top, bottom, most in bands:
        # A separator is a thin line across the menu; an entry is taller than two pixels.
        kind = "line" if bottom - top <= 2 and most > span // 2 else "item"
        print(kind, y0 + 3 + (top + bottom) // 2)


def shown_label(label):
    # How Plasma's menu importer (libdbusmenu-qt's rules) shows a dbusmenu label: "__" is
    # one "_", a lone "_" marks the access key and is dropped.
    out, i = "", 0
    while i < len(label):
        if label[i] == "_":
            if label[i + 1:i + 2] == "_":
                out += "_"
                i += 2
                continue
            i += 1
            continue
        out += label[i]
        i += 1
    return out


def menu(args):
    service, path, menu_id = args[0], args[1], int(args[2])
    obj = session().get_object(service, path)
    _revision, layout = obj.GetLayout(menu_id, 1, dbus.Array([], signature="s"),
                                      dbus_interface="com.canonical.dbusmenu")
    for child in layout[2]:
        child_id, props = int(child[0]), child[1]
        if not bool(props.get("visible", True)):
            continue
        kind = str(props.get("type", "standard"))
        if props.get("children-display") == "submenu":
            kind = "submenu"
        print(child_id, kind, shown_label(str(props.get("label", ""))))


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "shot":
        shot(args[0])
    elif command == "windows":
        windows()
    elif command == "find-icon":
        find_icon(args)
    elif command == "rows":
        rows(args)
    elif command == "menu":
        menu(args)
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main()
