#!/usr/bin/python3
# pondrel's windows as a screen reader sees them: through AT-SPI, with a real client
# (pyatspi), driven from the keyboard only. Run inside desktop.sh --no-tray under
# dbus-run-session: this script starts the accessibility bus (at-spi-bus-launcher, which
# brings up at-spi2-registryd) on that private session bus.
#   atspi_e2e.py <pondrel binary>
# Walks the stand-in window, the settings dialog, the task list editor, the task script
# editor, the key dialog and the question: every control has a name and the right role, and
# the editor's text and the question's text can be read through the Text interface; a key
# pressed in the key dialog is saved in the list. Then runs broken
# tasks (pondrel x.pnts run): the paths that exist reach the recording handler, and one
# message after the run names the others, read as a screen reader reads it.
import contextlib
import os
import re
import signal
import subprocess
import sys
import time

BIN = os.path.abspath(sys.argv[1])
ROOT = os.environ["PONDREL_TEST_ROOT"]
SCALE = float(os.environ.get("PONDREL_TIME_SCALE", "1"))

# Roles a user acts on or reads: each needs a name a screen reader can say.
NAMED_ROLES = {"push button", "toggle button", "check box", "radio button", "text", "entry",
               "password text", "table", "tree table", "tree", "list", "combo box", "menu item",
               "page tab", "slider", "spin button"}

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def refresh():
    """Lets the client take in what the applications announced, and forgets what it cached."""
    if "pyatspi" in sys.modules:
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.clear_cache()
        for app in desktop:
            if app is not None:
                app.clear_cache()


def wait_until(condition, seconds, what):
    deadline = time.monotonic() + seconds * SCALE
    while True:
        refresh()
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise SystemExit("timed out waiting for " + what)
        time.sleep(0.1)


def bus_has(name):
    reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                           capture_output=True, text=True)
    return "boolean true" in reply.stdout


def start_accessibility_bus():
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_until(lambda: bus_has("org.a11y.Bus"), 20, "the accessibility bus")
    return launcher


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def press(window_title, *keys):
    window = wait_until(lambda: xdotool("search", "--onlyvisible", "--name", window_title).split("\n")[0],
                        20, "the window " + window_title)
    xdotool("windowfocus", "--sync", window)
    xdotool("key", "--clearmodifiers", *keys)


def pondrel_app(process):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == process.pid:
            return app
    return None


def showing_window(process, title):
    """The showing top-level window of the process named title (a regular expression), or None."""
    app = pondrel_app(process)
    for index in range(app.childCount if app else 0):
        child = app.getChildAtIndex(index)
        if child is not None and re.fullmatch(title, child.name or "") \
                and child.getState().contains(pyatspi.STATE_SHOWING):
            return child
    return None


def window(process, title):
    """The showing top-level window of the process named title, once there is one."""
    return wait_until(lambda: showing_window(process, title), 20, "the accessible window " + title)


def gone(process, title):
    return showing_window(process, title) is None


def walk(accessible, depth=0):
    yield accessible, depth
    if depth > 25:
        return
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield from walk(child, depth + 1)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def check_window(win, role, expected):
    """The window's role; every control it shows named; the (role, name) pairs in expected found."""
    print("%s %r" % (win.getRoleName(), win.name))
    if win.getRoleName() != role:
        fail("%r is a %s, not a %s" % (win.name, win.getRoleName(), role))
    seen = set()
    for node, depth in walk(win):
        if node is win or not showing(node):
            continue
        print("  " * depth + "%s %r" % (node.getRoleName(), node.name))
        seen.add((node.getRoleName(), node.name))
        if node.getRoleName() in NAMED_ROLES and not (node.name or "").strip():
            fail("a %s without a name in %r" % (node.getRoleName(), win.name))
        # A frame is a top-level window; inside one it would be announced as another.
        if node.getRoleName() == "frame":
            fail("a frame inside %r" % win.name)
    for pair in expected:
        if pair not in seen:
            fail("%r has no %s named %r" % (win.name, pair[0], pair[1]))


def find(win, role, name):
    for node, _ in walk(win):
        if node.getRoleName() == role and node.name == name:
            return node
    fail("no %s named %r in %r" % (role, name, win.name))
    return None


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def start(*args, **environment):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **environment)
    log = open(os.path.join(ROOT, "pondrel.log"), "a")
    return subprocess.Popen([BIN, *args], env=env, stdout=log, stderr=log, start_new_session=True)


@contextlib.contextmanager
def running(process):
    """The process for the block; one the block leaves running (a check raised) is stopped."""
    try:
        yield process
    finally:
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(timeout=30 * SCALE)


def tray_windows():
    """The stand-in window, and the settings and the task list editor opened from it by keys."""
    tray = start()
    try:
        stand_in = window(tray, "pondrelLaunch")
        check_window(stand_in, "frame", [("label", "R.Click for menu, Double Click for Editor")])
        if not (stand_in.description or "").strip():
            fail("the stand-in window does not say which keys open its menu")

        # Shift+F10 opens the menu (Qt shows a pop-up menu to AT-SPI only through events, not
        # as a window of the application); S chooses its Settings.
        press("^pondrelLaunch$", "shift+F10")
        wait_until(lambda: xdotool("search", "--onlyvisible", "--class", "pondrel").count("\n") >= 1, 20,
                   "the menu beside the stand-in window")
        xdotool("key", "s")
        settings = window(tray, re.escape("pondrel :: Settings"))
        check_window(settings, "dialog", [
            ("text", "Current Task List"), ("text", "Application Start Script"),
            ("text", "Application Exit Script"),
            ("push button", "Browse for Current Task List"), ("push button", "Browse for Application Start Script"),
            ("push button", "Browse for Application Exit Script"),
            ("check box", "Start pondrel when I log in"), ("push button", "OK"), ("push button", "Cancel")])
        # From OK: Cancel, then the first box, whose Alt+Down opens its browse dialog.
        press("^pondrel :: Settings$", "Tab", "Tab", "alt+Down")
        browse = window(tray, "Select Current Task List")
        check_window(browse, "dialog", [])
        xdotool("key", "Escape")
        wait_until(lambda: gone(tray, "Select Current Task List"), 20, "the browse dialog to close")
        press("^pondrel :: Settings$", "Escape")
        wait_until(lambda: gone(tray, re.escape("pondrel :: Settings")), 20, "the settings to close")

        # F5 on the stand-in window: the task list editor.
        press("^pondrelLaunch$", "F5")
        editor = window(tray, "pondrel Task List Editor")
        check_window(editor, "dialog", [("push button", "New"), ("push button", "Open"), ("push button", "Save"),
                                        ("push button", "Execute"), ("push button", "OK"),
                                        ("push button", "Cancel")])
        # A list view with columns: Qt's tree role, with its column headers.
        tables = [n for n, _ in walk(editor) if n.getRoleName() in ("table", "tree table", "tree")]
        if not tables or tables[0].name != "Tasks":
            fail("the task table is not named Tasks: %r" % [(t.getRoleName(), t.name) for t in tables])
        press("^pondrel Task List Editor$", "Escape")
        wait_until(lambda: gone(tray, "pondrel Task List Editor"), 20, "the task list editor to close")
    finally:
        os.killpg(tray.pid, signal.SIGTERM)
        if tray.wait(timeout=30 * SCALE) != 0:
            fail("the tray ended with %d" % tray.returncode)


def script_editor_and_question():
    script = os.path.join(ROOT, "mail.pnts")
    with open(script, "w") as f:
        f.write("/home/me/mail.txt\n// a note\n")
    with running(start(script)) as editor_process:
        editor = window(editor_process, re.escape("pondrel :: Task Editor :: mail.pnts"))
        check_window(editor, "dialog", [("text", "Task script"), ("menu item", "File"), ("push button", "Save")])
        text = find(editor, "text", "Task script")
        if text is not None and "/home/me/mail.txt" not in text_of(text):
            fail("the editor's text reads %r" % text_of(text))

        # A change, then Exit (Ctrl+F4): the question comes.
        press("^pondrel :: Task Editor :: mail\\.pnts$", "ctrl+End", "x", "ctrl+F4")
        question = window(editor_process, "Question")
        check_window(question, "dialog", [("text", "Question"), ("push button", "Yes"), ("push button", "No")])
        memo = find(question, "text", "Question")
        if memo is not None and text_of(memo) != "File has changed, save before close?":
            fail("the question reads %r" % text_of(memo))
        press("^Question$", "Escape")
        ends(editor_process, "the editor")


def task_key_dialog():
    """The task list editor of a list given on the command line: Ctrl+K on a task opens the
    key dialog, whose controls are named; a key pressed there (XTEST) is saved as the task's."""
    script = os.path.join(ROOT, "notes.pnts")
    with open(script, "w") as f:
        f.write("/home/me/notes.txt\n")
    task_list = os.path.join(ROOT, "keys.pntl")
    with open(task_list, "wb") as f:
        f.write(b"Mail|mail.pnts|Ctrl+Alt+M|||\r\nNotes|" + script.encode() + b"||||\r\n")
    with running(start(task_list)) as editor_process:
        editor = window(editor_process, "pondrel Task List Editor")
        check_window(editor, "dialog", [("push button", "Set Key"), ("table column header", "Key")])
        press("^pondrel Task List Editor$", "Down", "Down", "ctrl+k")
        dialog = window(editor_process, "Set Key")
        check_window(dialog, "dialog", [("text", "Key"), ("push button", "No Key"), ("push button", "Cancel")])
        # Another task's key is refused and recording goes on; then a free one is taken.
        press("^Set Key$", "ctrl+alt+m")
        wait_until(lambda: any(node.name.startswith("Ctrl+Alt+M is already the key of the task")
                               for node, _ in walk(dialog) if node.getRoleName() == "label"),
                   20, "the reason a taken key is refused")
        press("^Set Key$", "ctrl+alt+n")
        wait_until(lambda: gone(editor_process, "Set Key"), 20, "the key dialog to close")
        press("^pondrel Task List Editor$", "ctrl+s")
        wanted = b"Mail|mail.pnts|Ctrl+Alt+M|||\r\nNotes|" + script.encode() + b"|Ctrl+Alt+N|||\r\n"
        wait_until(lambda: open(task_list, "rb").read() == wanted, 20, "the key saved in the list")
        press("^pondrel Task List Editor$", "Escape")
        ends(editor_process, "the list editor")


def ends(process, what):
    """Waits for the process to end, which it must with code 0; one left running is stopped."""
    try:
        code = process.wait(timeout=30 * SCALE)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGTERM)
        code = process.wait(timeout=30 * SCALE)
    if code != 0:
        fail("%s ended with %d" % (what, code))


def read_report(process, expected):
    """The one message a run ends with reads expected; Return closes it and the run ends."""
    report = window(process, "pondrel")
    labels = [n.name for n, _ in walk(report) if n.getRoleName() == "label" and (n.name or "").startswith("Unable")]
    if labels != [expected]:
        fail("the report reads %r, not %r" % (labels, expected))
    press("^pondrel$", "Return")
    ends(process, "the run")


def opened(path):
    with open(os.environ["PONDREL_OPENED_LOG"]) as log:
        return path in log.read().split("\n")


def broken_task_reports():
    there = os.path.join(ROOT, "there.txt")
    with open(there, "w") as f:
        f.write("content\n")
    gone = [os.path.join(ROOT, "gone.txt"), os.path.join(ROOT, "gone folder") + "/"]
    script = os.path.join(ROOT, "broken.pnts")
    with open(script, "w") as f:
        f.write("\r\n".join([gone[0], there, "// a note", gone[1]]) + "\r\n")
    read_report(start(script, "run"), "\n".join(['Unable to open 2 of the 3 paths in "%s":' % script]
                                                + ['"%s": no such file or folder' % path for path in gone]))
    wait_until(lambda: opened(there), 20, "the path that exists to be opened")

    # Without xdg-open on PATH no opener starts: the one failure of an open Linux can know.
    one = os.path.join(ROOT, "one.pnts")
    with open(one, "w") as f:
        f.write(there + "\n")
    read_report(start(one, "run", PATH="/nonexistent"),
                'Unable to open the path in "%s":\n"%s": the desktop could not start a handler for it' % (one, there))


launcher = start_accessibility_bus()
import pyatspi  # noqa: E402  (after the bus exists: it connects when imported)
from gi.repository import GLib  # noqa: E402

try:
    tray_windows()
    script_editor_and_question()
    task_key_dialog()
    broken_task_reports()
except BaseException:
    failures.append("stopped")
    raise
finally:
    launcher.terminate()
    launcher.wait()
    if failures:
        with open(os.path.join(ROOT, "pondrel.log")) as log:
            sys.stderr.write("pondrel's output:\n" + log.read())

if failures:
    print("%d failure(s)" % len(failures), file=sys.stderr)
    sys.exit(1)
print("all windows named and readable, broken tasks reported")
