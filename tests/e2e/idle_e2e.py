#!/usr/bin/python3
# An idle tray waits for events, on one kind of tray host: run inside desktop.sh
# (with trayer for xembed, --no-tray for the others; sni and kded under dbus-run-session).
#   idle_e2e.py <pondrel binary> xembed   the icon docked in trayer, no session bus
#   idle_e2e.py <pondrel binary> sni      a StatusNotifierItem host on a private bus
#   idle_e2e.py <pondrel binary> kded     KDE Plasma's watcher without its panel: it claims
#                                         a host, and none shows icons (the stand-in window)
#   idle_e2e.py <pondrel binary> none     no tray and no bus: the stand-in window
# Once the tray has settled, how often its threads woke over a minute and its user and
# system time, from /proc.
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sni_host import Watcher, pump, wait_until  # noqa: E402

BIN = os.path.abspath(sys.argv[1])
KIND = sys.argv[2]
ROOT = os.environ["PONDREL_TEST_ROOT"]
MEASURED_SECONDS = 60
# Waking is what tells a tray that waits for events from one that polls: a tray that looked
# for its host twice a second woke about 750 times a minute, an idle one not at all, but for
# an incidental event now and then (Qt's pixmap cache tidies itself once, 30 s after start).
ALLOWED_WAKEUPS = 10
# Processor time cannot tell them apart: the kernel charges it in clock ticks (10 ms) to
# whichever process runs when a tick falls, and a virtual machine that is paused by its host
# while a process runs charges the pause to it (where no steal time is accounted, as here). The polling
# tray was charged 1 to 8 ticks a minute, and a single incidental wake-up 2 ticks on a loaded
# CI machine. This bound catches a tray that works without sleeping (a busy thread is charged
# some 6,000 ticks a minute), not the odd tick.
ALLOWED_TICKS = 10


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def context_switches(pid):
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as f:
            for line in f:
                if "ctxt_switches:" in line:  # voluntary and involuntary
                    total += int(line.split()[-1])
    return total


def stand_in_shown():
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^pondrelLaunch$"],
                            capture_output=True, text=True)
    return bool(result.stdout.split())


def icon_docked():
    """A window of pondrel's inside trayer's "panel"."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout.splitlines()
    panel_depth = None
    for line in tree:
        depth = len(line) - len(line.lstrip())
        if panel_depth is None:
            if '"panel"' in line:
                panel_depth = depth
        elif depth <= panel_depth:
            return False
        elif '"pondrel":' in line:
            return True
    return False


def main():
    watcher = None
    if KIND in ("sni", "kded"):
        watcher = Watcher()
        watcher.start(kded=KIND == "kded")
    out = open(os.path.join(ROOT, "pondrel.out"), "w")
    app = subprocess.Popen([BIN], stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    try:
        settled = {
            "xembed": icon_docked,
            "sni": lambda: watcher.items,
            "kded": lambda: stand_in_shown() and not watcher.items,
            "none": stand_in_shown,
        }[KIND]
        wait_until(settled, 20, "the tray to settle (%s)" % KIND)
        pump(2)
        ticks, switches = cpu_ticks(app.pid), context_switches(app.pid)
        pump(MEASURED_SECONDS)
        ticks, switches = cpu_ticks(app.pid) - ticks, context_switches(app.pid) - switches
        assert app.poll() is None, "pondrel ended"
        assert settled(), "the tray changed while idle (%s)" % KIND
        print("%s: %d clock ticks and %d context switches in %d s" % (KIND, ticks, switches, MEASURED_SECONDS))
        assert switches <= ALLOWED_WAKEUPS, "%s: the idle tray woke %d times" % (KIND, switches)
        assert ticks <= ALLOWED_TICKS, "%s: the idle tray used %d clock ticks of processor time" % (KIND, ticks)
    except AssertionError as error:
        print("FAIL:", error, file=sys.stderr)
        with open(out.name) as output:
            print("--- pondrel:", output.read()[-2000:], file=sys.stderr)
        return 1
    finally:
        app.kill()
    print("PASS:", KIND)
    return 0


if __name__ == "__main__":
    sys.exit(main())
