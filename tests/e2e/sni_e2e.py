#!/usr/bin/python3
# The tray application on a StatusNotifierItem tray, end to end, without X clicks: run
# inside desktop.sh --no-tray under dbus-run-session. This script is the tray host
# (sni_host.py); pondrel runs on xcb under Xvfb and opens files through the recording
# handler.
#   sni_e2e.py <pondrel binary> menu     Launch > task, the names as written, Exit
#   sni_e2e.py <pondrel binary> late     a host that starts late, goes away and comes back
#   sni_e2e.py <pondrel binary> single   six starts at once make one tray
#   sni_e2e.py <pondrel binary> signals  SIGTERM, SIGINT and SIGHUP end it as Exit does
#   sni_e2e.py <pondrel binary> kded     KDE Plasma's watcher, which claims a host while
#                                        the panel is away
#   sni_e2e.py <pondrel binary> firstlist  a new user: no configuration; the empty Launch
#                                          opened, then a first list made current
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sni_host import Watcher, pump, wait_until  # noqa: E402

BIN = os.path.abspath(sys.argv[1])
ROOT = os.environ["PONDREL_TEST_ROOT"]
LOG = os.environ["PONDREL_OPENED_LOG"]
CONFIG = os.path.join(os.environ["XDG_CONFIG_HOME"], "Wendle", "Wendle.cfg")
FILES = os.path.join(ROOT, "files")
EDITOR_TITLE = "^pondrel Task List Editor$"
STAND_IN_TITLE = "^pondrelLaunch$"

# Names that menus tend to mangle: dbusmenu takes "_" as the access-key mark, Qt "&",
# and a tab starts a menu entry's shortcut column.
TASKS = ["Mail", "my_task", "__init__", "Tom & Jerry", "Tab\there"]


def write(path, text, newline="\n"):
    with open(path, "w", newline=newline) as f:
        f.write(text)


def path(name):
    return os.path.join(FILES, name)


def setup():
    os.makedirs(os.path.join(FILES, "a folder"), exist_ok=True)
    for name in ["start.txt", "mail 1.txt", "mail2.txt", "stop.txt", "other.txt", "news.txt"]:
        write(path(name), name + "\n")
    write(os.path.join(ROOT, "start.pnts"), path("start.txt") + "\n")
    write(os.path.join(ROOT, "stop.pnts"), path("stop.txt") + "\n")
    write(os.path.join(ROOT, "mail.pnts"), "\r\n".join([path("mail 1.txt"), "// note", path("a folder"),
                                                        path("mail2.txt")]) + "\r\n", newline="")
    write(os.path.join(ROOT, "other.pnts"), path("other.txt") + "\n")
    write(os.path.join(ROOT, "news.pnts"), path("news.txt") + "\n")
    write_list(TASKS)
    os.makedirs(os.path.dirname(CONFIG), exist_ok=True)
    write(CONFIG, "[pondrel]\r\nCurrentList=%s\r\nOnAppStart=%s\r\nOnAppStop=%s\r\n\r\n"
          % (list_path(), os.path.join(ROOT, "start.pnts"), os.path.join(ROOT, "stop.pnts")), newline="")


def list_path():
    return os.path.join(ROOT, "list.pntl")


def write_list(names):
    lines = []
    for name in names:
        script = {"Mail": "mail.pnts", "News": "news.pnts"}.get(name, "other.pnts")
        lines.append("%s|%s||||" % (name, os.path.join(ROOT, script)))
    write(list_path(), "\r\n".join(lines) + "\r\n", newline="")


def opened():
    with open(LOG) as f:
        return f.read().splitlines()


def wait_opened(count, what):
    return wait_until(lambda: len(opened()) >= count, 10, what) and opened()


STARTED = []


def start(*args):
    out = open(os.path.join(ROOT, "pondrel-%d.out" % time.monotonic_ns()), "w")
    app = subprocess.Popen([BIN, *args], stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    app.args_output = out.name
    STARTED.append(app)
    return app


def wait_exit(app, what, timeout=10):
    try:
        code = app.wait(timeout)
    except subprocess.TimeoutExpired:
        raise AssertionError(what + ": pondrel did not end")
    assert code == 0, "%s: exit code %d" % (what, code)


def windows(title):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                            capture_output=True, text=True)
    return result.stdout.split()


def close_editor():
    editor = wait_until(lambda: windows(EDITOR_TITLE), 20, "the task list editor")[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", editor], check=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "Escape"], check=True)
    wait_until(lambda: not windows(EDITOR_TITLE), 10, "the editor to close")


def exit_through_menu(item, app):
    item.click(item.entry(item.open(0), "Exit"))
    wait_exit(app, "Exit")
    wait_until(lambda: opened() and opened()[-1] == path("stop.txt"), 10, "the exit script")


def launch_entries(item):
    return item.open(item.entry(item.open(0), "Launch"))


def scenario_menu():
    watcher = Watcher()
    watcher.start()
    app = start()
    item = watcher.item()
    assert wait_opened(1, "the start script") == [path("start.txt")]

    shown = [label for _, label in launch_entries(item)]
    assert shown, "the Launch submenu is empty (its new entries were never announced with LayoutUpdated)"
    assert shown[0] == "Mail", "Launch shows %r" % shown
    item.click(item.entry(launch_entries(item), "Mail"))
    got = wait_opened(4, "the task's paths")
    assert sorted(got[1:4]) == sorted([path("mail 1.txt"), path("a folder"), path("mail2.txt")]), got

    # A tab may show as a tab or as spaces, never as a column break the host cannot show.
    assert [" ".join(name.split()) for name in shown] == [" ".join(name.split()) for name in TASKS], \
        "names not shown as written: %r" % shown

    # A list changed on disk shows at the next opening.
    write_list(["News", "Mail"])
    assert [label for _, label in launch_entries(item)] == ["News", "Mail"]
    item.click(item.entry(launch_entries(item), "News"))
    assert wait_opened(5, "the second task")[4] == path("news.txt")

    exit_through_menu(item, app)
    assert opened().count(path("start.txt")) == 1
    assert watcher.registrations == 1


def scenario_firstlist():
    os.remove(CONFIG)
    watcher = Watcher()
    watcher.start()
    app = start()
    item = watcher.item()
    assert launch_entries(item) == [], "Launch shows entries without a list"

    # A first list made current, as a new user does: the list opened and confirmed with OK.
    editor_app = start(list_path())
    editor = wait_until(lambda: windows(EDITOR_TITLE), 20, "the task list editor")[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", editor], check=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], check=True)
    wait_exit(editor_app, "the list editor's OK")

    shown = [label for _, label in launch_entries(item)]
    assert [" ".join(name.split()) for name in shown] == [" ".join(name.split()) for name in TASKS], \
        "the first list's tasks do not show: %r" % shown
    item.click(item.entry(launch_entries(item), "Mail"))
    got = wait_opened(3, "the task's paths")
    assert sorted(got) == sorted([path("mail 1.txt"), path("a folder"), path("mail2.txt")]), got
    item.click(item.entry(item.open(0), "Exit"))
    wait_exit(app, "Exit")


def scenario_late():
    app = start()
    time.sleep(2)
    watcher = Watcher()
    watcher.start()
    item = watcher.item()
    assert not windows(STAND_IN_TITLE), "the stand-in window is shown although the icon is up"

    # SNI has no double click: the host's activate gesture opens the editor.
    item.activate()
    close_editor()

    # The host goes away: after a while the window stands in; the host comes back: the
    # item registers again and the window goes.
    watcher.stop()
    wait_until(lambda: windows(STAND_IN_TITLE), 15, "the stand-in window after the host left")
    watcher.start()
    item = watcher.item()
    wait_until(lambda: not windows(STAND_IN_TITLE), 10, "the stand-in window to go")
    assert watcher.registrations == 2
    exit_through_menu(item, app)


def scenario_kded():
    # kded's watcher runs before Plasma's panel and through its restarts, saying all along
    # that a host is registered: the window stands in until the panel's host is there.
    watcher = Watcher()
    watcher.start(kded=True)
    app = start()
    wait_until(lambda: windows(STAND_IN_TITLE), 15, "the stand-in window before the panel's host came")
    assert not watcher.items, "the item registered although no panel shows it"
    watcher.host_up()
    item = watcher.item()
    wait_until(lambda: not windows(STAND_IN_TITLE), 10, "the stand-in window to go when the panel came")

    watcher.host_down()
    wait_until(lambda: windows(STAND_IN_TITLE), 15, "the stand-in window while the panel restarts")
    watcher.host_up()
    wait_until(lambda: not windows(STAND_IN_TITLE), 10, "the stand-in window to go when the panel came back")
    exit_through_menu(item, app)


def scenario_single():
    watcher = Watcher()
    watcher.start()
    apps = [start() for _ in range(6)]
    watcher.item()
    # How soon they end is measured by bench/run-handover.sh; this bound only catches a hang.
    ended = []

    def five_ended():
        ended[:] = [app for app in apps if app.poll() is not None]
        return len(ended) >= 5

    try:
        wait_until(five_ended, 60, "five of six starts to end")
    except AssertionError:
        raise AssertionError("%d of 6 starts ended" % len(ended))
    assert len(ended) == 5, "%d of 6 starts ended" % len(ended)
    assert all(app.returncode == 0 for app in ended), [app.returncode for app in ended]
    (tray,) = [app for app in apps if app.poll() is None]
    # Every other start handed over to the running one: its editor is up, once.
    wait_until(lambda: windows(EDITOR_TITLE), 20, "the task list editor of the running tray")
    pump(1)
    assert len(windows(EDITOR_TITLE)) == 1, "more than one editor"
    close_editor()
    pump(0.5)
    assert len(watcher.items) == 1 and watcher.registrations == 1, watcher.items
    assert opened() == [path("start.txt")], opened()

    # A file-handler start stays a process of its own.
    runner = start(os.path.join(ROOT, "news.pnts"), "run")
    wait_exit(runner, "a task run beside the tray")
    assert wait_opened(2, "the run task")[1] == path("news.txt")
    exit_through_menu(watcher.item(), tray)


def scenario_signals():
    watcher = Watcher()
    watcher.start()
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        write(LOG, "")
        app = start()
        watcher.item()
        wait_opened(1, "the start script")
        # Changed behind its back: the session end must write the current list again.
        write(CONFIG, "[pondrel]\r\nOnAppStop=%s\r\n\r\n" % os.path.join(ROOT, "stop.pnts"), newline="")
        app.send_signal(number)
        wait_exit(app, signal.Signals(number).name)
        assert wait_opened(2, "the exit script") == [path("start.txt"), path("stop.txt")], opened()
        with open(CONFIG, newline="") as f:
            config = f.read()
        assert "CurrentList=%s\r\n" % list_path() in config, "%s: CurrentList not written: %r" % (
            signal.Signals(number).name, config)
        wait_until(lambda: not watcher.items, 10, "the item to leave")
        setup()


def main():
    setup()
    scenario = {"menu": scenario_menu, "late": scenario_late, "single": scenario_single,
                "signals": scenario_signals, "kded": scenario_kded, "firstlist": scenario_firstlist}[sys.argv[2]]
    try:
        scenario()
    except AssertionError as error:
        print("FAIL:", error, file=sys.stderr)
        print("--- handler log:", opened(), file=sys.stderr)
        for app in STARTED:
            state = "running" if app.poll() is None else "ended with %d" % app.returncode
            print("--- pondrel (%s), %s:" % (app.pid, state), file=sys.stderr)
            with open(app.args_output) as output:
                print(output.read()[-2000:], file=sys.stderr)
        print("--- stand-in windows:", windows(STAND_IN_TITLE), file=sys.stderr)
        return 1
    finally:
        for app in STARTED:
            if app.poll() is None:
                app.kill()
    print("PASS:", sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
