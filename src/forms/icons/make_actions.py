#!/usr/bin/env python3
# pondrel - tray launcher. SPDX-License-Identifier: MIT
# Writes the bundled 22 x 22 action pictures as SVG (actions/<freedesktop name>.svg);
# render.sh turns them into the PNGs that the program loads.
import os

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#2e3436"
PAPER = "#ffffff"
BLUE, BLUE_D = "#729fcf", "#204a87"
GREEN, GREEN_D = "#73d216", "#4e9a06"
RED, RED_D = "#ef2929", "#a40000"
YELLOW, YELLOW_D = "#fce94f", "#c4a000"
ORANGE = "#f57900"
GREY = "#babdb6"
# A light rim under dark strokes that stand alone, so they show on a dark tool bar too.
HALO = "#eeeeec"


def halo(d, width, cap="round", join="round"):
    return (f'<path d="{d}" stroke="{HALO}" stroke-width="{width + 1.6}" stroke-linecap="{cap}" '
            f'stroke-linejoin="{join}" stroke-opacity="0.85"/>')


def page(fold=True):
    if fold:
        return (f'<path d="M4.5 1.5 H13.5 L17.5 5.5 V20.5 H4.5 Z" fill="{PAPER}" stroke="{INK}"/>'
                f'<path d="M13.5 1.5 V5.5 H17.5" fill="{GREY}" stroke="{INK}"/>')
    return f'<rect x="4.5" y="1.5" width="13" height="19" fill="{PAPER}" stroke="{INK}"/>'


def lines(x1=7, x2=15, ys=(8.5, 11.5, 14.5, 17.5)):
    return "".join(f'<path d="M{x1} {y} H{x2}" stroke="{GREY}" stroke-width="1.6"/>' for y in ys)


def pencil(dx=0, dy=0):
    return (f'<g transform="translate({dx} {dy})">'
            f'<path d="M19 9.5 L21.5 12 L13 20.5 L9.5 21.5 L10.5 18 Z" fill="{ORANGE}" stroke="{INK}" stroke-linejoin="round"/>'
            f'<path d="M10.5 18 L13 20.5" stroke="{INK}"/></g>')


def floppy():
    return (f'<path d="M2.5 2.5 H17 L19.5 5 V19.5 H2.5 Z" fill="{BLUE}" stroke="{BLUE_D}" stroke-linejoin="round"/>'
            f'<rect x="5.5" y="2.5" width="10" height="6" fill="{PAPER}" stroke="{BLUE_D}"/>'
            f'<rect x="12" y="3.5" width="2" height="4" fill="{BLUE_D}"/>'
            f'<rect x="5.5" y="12.5" width="11" height="7" fill="{GREY}" stroke="{BLUE_D}"/>')


def folder(open_=False):
    back = (f'<path d="M1.5 4.5 H8 L10 6.5 H19.5 V18.5 H1.5 Z" fill="{YELLOW_D}" stroke="{INK}" stroke-linejoin="round"/>')
    if open_:
        return (back + f'<rect x="4.5" y="3.5" width="12" height="10" fill="{PAPER}" stroke="{INK}"/>'
                f'<path d="M1.5 18.5 L4.5 9.5 H21.5 L19.5 18.5 Z" fill="{YELLOW}" stroke="{INK}" stroke-linejoin="round"/>')
    return back + f'<path d="M1.5 18.5 V8.5 H19.5 V18.5 Z" fill="{YELLOW}" stroke="{INK}" stroke-linejoin="round"/>'


def cross(color, dark, cx=11, cy=11, r=6):
    return (f'<path d="M{cx-r} {cy-r} L{cx+r} {cy+r} M{cx+r} {cy-r} L{cx-r} {cy+r}" stroke="{dark}" stroke-width="5" stroke-linecap="round"/>'
            f'<path d="M{cx-r} {cy-r} L{cx+r} {cy+r} M{cx+r} {cy-r} L{cx-r} {cy+r}" stroke="{color}" stroke-width="3" stroke-linecap="round"/>')


def bar(color, dark, vertical):
    shape = (f'<rect x="3.5" y="8.5" width="15" height="5" rx="1" fill="{color}" stroke="{dark}"/>')
    if vertical:
        shape += (f'<rect x="8.5" y="3.5" width="5" height="15" rx="1" fill="{color}" stroke="{dark}"/>'
                  f'<rect x="4" y="9" width="14" height="4" fill="{color}"/>')
    return shape


def gear(cx=11, cy=11):
    return (f'<circle cx="{cx}" cy="{cy}" r="7.4" fill="none" stroke="{HALO}" stroke-width="4.8" stroke-opacity="0.85"/>'
            f'<circle cx="{cx}" cy="{cy}" r="7" fill="none" stroke="{INK}" stroke-width="4" stroke-dasharray="2.75 2.75"/>'
            f'<circle cx="{cx}" cy="{cy}" r="6" fill="{GREY}" stroke="{INK}"/>'
            f'<circle cx="{cx}" cy="{cy}" r="2.5" fill="{PAPER}" stroke="{INK}"/>')


ICONS = {
    "text-x-generic": page() + lines(),
    "document-new": page() + lines(ys=(8.5, 11.5))
        + f'<path d="M15 11 L16.2 14.3 L19.7 14.3 L16.9 16.4 L18 19.8 L15 17.7 L12 19.8 L13.1 16.4 L10.3 14.3 L13.8 14.3 Z" fill="{YELLOW}" stroke="{YELLOW_D}" stroke-linejoin="round"/>',
    "document-open": folder(open_=True),
    "folder": folder(),
    "document-save": floppy(),
    "document-save-as": floppy() + pencil(),
    "document-edit": page() + lines(x2=12) + pencil(),
    "document-properties": page(fold=False)
        + "".join(f'<rect x="6.5" y="{y}" width="2" height="2" fill="{BLUE_D}"/><path d="M10 {y+1} H15.5" stroke="{INK}"/>' for y in (4, 8, 12, 16)),
    "accessories-text-editor": f'<rect x="3.5" y="3.5" width="13" height="17" fill="{PAPER}" stroke="{INK}"/>'
        + "".join(f'<path d="M{x} 1.5 V5.5" stroke="{INK}" stroke-width="1.5"/>' for x in (6.5, 10, 13.5))
        + lines(x1=6, x2=14, ys=(9.5, 12.5, 15.5)) + pencil(),
    "insert-text": page() + lines(x2=11, ys=(8.5, 14.5, 17.5))
        + f'<path d="M12.5 6.5 H16.5 M14.5 6.5 V16.5 M12.5 16.5 H16.5" stroke="{BLUE_D}" stroke-width="1.5"/>',
    "edit-cut": halo("M6 2 L14 15 M16 2 L8 15", 1.8)
        + f'<path d="M6 2 L14 15 M16 2 L8 15" stroke="{INK}" stroke-width="1.8" stroke-linecap="round"/>'
        + f'<circle cx="6.5" cy="17" r="3" fill="{PAPER}" stroke="{RED_D}" stroke-width="1.8"/>'
        + f'<circle cx="15.5" cy="17" r="3" fill="{PAPER}" stroke="{RED_D}" stroke-width="1.8"/>',
    "edit-copy": f'<rect x="2.5" y="1.5" width="11" height="14" fill="{PAPER}" stroke="{INK}"/>'
        + lines(x1=4.5, x2=11.5, ys=(4.5, 7.5, 10.5))
        + f'<rect x="8.5" y="6.5" width="11" height="14" fill="{PAPER}" stroke="{INK}"/>'
        + lines(x1=10.5, x2=17.5, ys=(9.5, 12.5, 15.5, 18)),
    "edit-paste": f'<rect x="2.5" y="2.5" width="14" height="18" rx="1" fill="#c17d11" stroke="#8f5902"/>'
        + f'<rect x="6.5" y="1.5" width="6" height="3" fill="{GREY}" stroke="{INK}"/>'
        + f'<rect x="9.5" y="7.5" width="10" height="13" fill="{PAPER}" stroke="{INK}"/>'
        + lines(x1=11.5, x2=17.5, ys=(10.5, 13.5, 16.5)),
    "edit-delete": cross(RED, RED_D),
    "window-close": f'<rect x="1.5" y="1.5" width="19" height="19" rx="2" fill="{PAPER}" stroke="{INK}"/>' + cross(RED, RED_D, r=4.5),
    "list-add": bar(GREEN, GREEN_D, True),
    "list-remove": bar(RED, RED_D, False),
    "system-run": gear(9, 9) + f'<path d="M12.5 12.5 V21 L20.5 16.75 Z" fill="{GREEN}" stroke="{GREEN_D}" stroke-linejoin="round"/>',
    "preferences-system": "".join(
        halo(f"M2.5 {y} H19.5", 2)
        + f'<path d="M2.5 {y} H19.5" stroke="{INK}" stroke-width="2" stroke-linecap="round"/>'
        f'<rect x="{x}" y="{y-2.5}" width="4" height="5" rx="1" fill="{BLUE}" stroke="{BLUE_D}"/>'
        for x, y in ((12.5, 5), (4.5, 11), (9.5, 17))),
    "go-up": f'<path d="M11 2.5 L19.5 11 H14.5 V19.5 H7.5 V11 H2.5 Z" fill="{BLUE}" stroke="{BLUE_D}" stroke-linejoin="round"/>',
    "go-down": f'<path d="M11 19.5 L19.5 11 H14.5 V2.5 H7.5 V11 H2.5 Z" fill="{BLUE}" stroke="{BLUE_D}" stroke-linejoin="round"/>',
    "preferences-desktop-keyboard-shortcuts":
        f'<rect x="2.5" y="3.5" width="17" height="16" rx="3" stroke="{HALO}" stroke-width="2.6" stroke-opacity="0.85"/>'
        + f'<rect x="2.5" y="3.5" width="17" height="16" rx="3" fill="{GREY}" stroke="{INK}"/>'
        + f'<rect x="3.5" y="2.5" width="15" height="13" rx="2.5" fill="{PAPER}" stroke="{INK}"/>'
        + f'<path d="M8 5.5 V12.5 M14 5.5 L8.5 9 L14 12.5" stroke="{BLUE_D}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>',
    "media-playback-start": f'<path d="M5.5 3 V19 L18.5 11 Z" fill="{GREEN}" stroke="{GREEN_D}" stroke-linejoin="round"/>',
    "application-exit": f'<path d="M3.5 1.5 H13.5 V20.5 H3.5 Z" fill="#c17d11" stroke="#8f5902"/>'
        + f'<circle cx="11" cy="11.5" r="1" fill="{YELLOW}"/>'
        + f'<path d="M10.5 11 H17" stroke="{RED_D}" stroke-width="4" stroke-linecap="round"/>'
        + f'<path d="M16 6.5 L21 11 L16 15.5 Z" fill="{RED}" stroke="{RED_D}" stroke-linejoin="round"/>'
        + f'<path d="M10.5 11 H17" stroke="{RED}" stroke-width="2" stroke-linecap="round"/>',
}


def main():
    out = os.path.join(HERE, "actions")
    os.makedirs(out, exist_ok=True)
    for name, body in ICONS.items():
        with open(os.path.join(out, name + ".svg"), "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="22" height="22" viewBox="0 0 22 22" '
                    'fill="none" stroke-width="1">' + body + "</svg>\n")


if __name__ == "__main__":
    main()
