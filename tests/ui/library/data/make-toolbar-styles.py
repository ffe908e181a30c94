#!/usr/bin/env python3
"""Writes the expected tool-bar style sheets, toolbar-<platform>.qss, written out rule by rule.

Run from this folder: python3 make-toolbar-styles.py
"""


def border(p, image, suffix, a, b, c, d):
    return (f"border-image: url(:images/{p}/{image}{suffix}.png) {a} {b} {c} {d} stretch stretch;"
            f"border-width: {a}px {b}px {c}px {d}px;")


def segment(p, image, suffix, a, b, c, d):
    return (f"border-image: url(:images/{p}/{image}{suffix}.png) {a} {b} {a} {b} stretch stretch;"
            f"border-width: {a}px {b}px {a}px {c}px;padding: 0px 0px 0px {d}px;")


STATES = [("", ""), (":hover", "-hover"), (":pressed", "-press"), (":checked", "-selected"),
          (":disabled", "-disabled")]


def sheet(p):
    s = ("QToolBar {" + border(p, "background-shine", "", 21, 0, 1, 0) + "max-height: 33px;"
         "\tpadding: 8px;\tspacing: 10px;}QLabel {\tpadding: 0px;\tmargin: 0px;}QToolButton {")
    s += (border(p, "button", "", 2, 6, 2, 6) + "min-width: 29px;max-width: 29px;"
          "min-height: 19px;max-height: 19px;icon-size: 24px 16px;")
    s += ("\tpadding: 0px;\tmargin: 0px;}QToolButton:menu-button {\tborder: 0px;\tpadding: 0px;"
          "width: 20px;\tsubcontrol-position: right center;}QToolButton:menu-button:hover {}"
          'QToolButton[popupMode="2"] {max-width: 80px;}QToolButton:menu-arrow {'
          f"image: url(:images/{p}/button-down-arrow.png);" "}QToolButton:menu-arrow:open {}")
    for pseudo, suffix in STATES[1:]:
        s += f"QToolButton{pseudo} {{" + border(p, "button", suffix, 2, 6, 2, 6) + "}"
    for pseudo, suffix in STATES:
        s += (f"QToolButton#leftMostButton{pseudo} {{"
              + segment(p, "left-button", suffix, 2, 6, 6, 0) + "max-width: 80px;}")
        s += (f"QToolButton#middleButton{pseudo} {{"
              + segment(p, "left-button", suffix, 2, 6, 0, 6) + "max-width: 80px;}")
        s += (f"QToolButton#rightMostButton{pseudo} {{"
              + segment(p, "button", suffix, 2, 6, 0, 6) + "max-width: 80px;}")
        s += (f'QToolButton[popupMode="1"]{pseudo} {{'
              + border(p, "split-button", suffix, 2, 19, 2, 6) + "}")
    return s


for platform in ("linux", "windows"):
    with open(f"toolbar-{platform}.qss", "w", newline="") as out:
        out.write(sheet(platform))
