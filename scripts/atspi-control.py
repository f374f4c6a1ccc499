#!/usr/bin/python3
"""Finds a control of the running Tavrel by its role and accessible name over
AT-SPI, as a screen reader does, and acts on it:

  atspi-control.py focus ROLE NAME    moves the keyboard focus to it
  atspi-control.py centre ROLE NAME   prints its middle in screen pixels, "X Y"
  atspi-control.py text ROLE NAME TEXT  waits until its text is TEXT
  atspi-control.py gone ROLE NAME     waits until no such control is showing

ROLE is the AT-SPI role name ("text", "check box", "combo box", ...); NAME is
the accessible name, or "*" for any name when the role alone is unique.
Exits with 1 when the control is not found (does not take the focus, does
not come to hold the text, is not gone) within ten seconds, saying what it
found instead. Needs Debian's python3 with pyatspi, on the session bus
that the program uses.
"""
import sys
import time

import pyatspi

TIMEOUT = 10.0


def find(role, name):
    """The single showing control with that role and name, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != "tavrel":
            continue
        found = pyatspi.findAllDescendants(
            app,
            lambda o: o.getRoleName() == role
            and (name == "*" or o.name == name)
            and o.getState().contains(pyatspi.STATE_SHOWING))
        if len(found) > 1:
            sys.exit(f"atspi-control: {len(found)} controls are {role} «{name}»")
        if found:
            return found[0]
    return None


def until(step):
    """Runs step until it gives something other than None, or times out."""
    end = time.time() + TIMEOUT
    while time.time() < end:
        result = step()
        if result is not None:
            return result
        time.sleep(0.1)
    return None


def focus(control):
    if not control.queryComponent().grabFocus():
        return None
    return True if control.getState().contains(pyatspi.STATE_FOCUSED) else None


def text_of(control):
    """The control's text, or None when it has no text interface."""
    try:
        text = control.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, text.characterCount)


def main(argv):
    commands = {"focus": 4, "centre": 4, "text": 5, "gone": 4}
    if len(argv) < 2 or commands.get(argv[1]) != len(argv):
        sys.exit(__doc__)
    command, role, name = argv[1:4]
    if command == "gone":
        if until(lambda: True if find(role, name) is None else None) is None:
            print(f"atspi-control: {role} «{name}» is still showing", file=sys.stderr)
            return 1
        return 0
    control = until(lambda: find(role, name))
    if control is None:
        print(f"atspi-control: no {role} «{name}» in tavrel", file=sys.stderr)
        return 1
    if command == "focus":
        if until(lambda: focus(control)) is None:
            print(f"atspi-control: {role} «{name}» does not take the focus", file=sys.stderr)
            return 1
        return 0
    if command == "text":
        wanted = argv[4]
        if until(lambda: True if text_of(control) == wanted else None) is None:
            held = text_of(control)
            held = "no text" if held is None else f"«{held}»"
            print(f"atspi-control: {role} «{name}» holds {held}, not «{wanted}»", file=sys.stderr)
            return 1
        return 0
    box = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print(box.x + box.width // 2, box.y + box.height // 2)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
