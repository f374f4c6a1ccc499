#!/usr/bin/python3
"""Finds a control of the running Tavrel by its role and accessible name over
AT-SPI, as a screen reader does, and acts on it:

  atspi-control.py focus ROLE NAME    moves the keyboard focus to it
  atspi-control.py centre ROLE NAME   prints its middle in screen pixels, "X Y"
  atspi-control.py text ROLE NAME TEXT  waits until its text is TEXT
  atspi-control.py gone ROLE NAME     waits until no such control is showing
  atspi-control.py state ROLE NAME STATE  waits until it has the state
                                      ("focused", "checked", "active", ...),
                                      or lacks it for "!STATE"

ROLE is the AT-SPI role name ("text", "check box", "combo box", ...); NAME is
the accessible name, "[DESCRIPTION]" for the control with that accessible
description (a label whose name is the text it shows), or "*" for any name
when the role alone is unique. Exits with 1 when the control is not found
(does not take the focus, does not come to hold the text or the state, is
not gone) within thirty seconds, saying what it found instead. Needs Debian's python3 with pyatspi, on the session bus
that the program uses.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

# What reading the tree raises while the program changes it: a control that
# went away (a closing question box) in the middle of the walk, or a child
# that is gone by the time it is asked for.
TREE_CHANGED = (TypeError, LookupError, GLib.GError)

TIMEOUT = 30.0


def find(role, name):
    """The single showing control with that role and name, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != "tavrel":
            continue
        found = pyatspi.findAllDescendants(
            app,
            lambda o: o.getRoleName() == role
            and named(o, name)
            and o.getState().contains(pyatspi.STATE_SHOWING))
        if len(found) > 1:
            sys.exit(f"atspi-control: {len(found)} controls are {role} «{name}»")
        if found:
            return found[0]
    return None


def named(control, name):
    if name == "*":
        return True
    if name.startswith("[") and name.endswith("]"):
        return control.description == name[1:-1]
    return control.name == name


def state_named(word):
    """The AT-SPI state of that name ("checked"), or exits saying none is."""
    state = getattr(pyatspi, "STATE_" + word.upper().replace(" ", "_"), None)
    if state is None:
        sys.exit(f"atspi-control: no state «{word}»")
    return state


def until(step):
    """Runs step until it gives something other than None, or times out."""
    end = time.time() + TIMEOUT
    while time.time() < end:
        try:
            result = step()
        except TREE_CHANGED:
            result = None  # read again once the tree has settled
        if result is not None:
            return result
        time.sleep(0.1)
    return None


def focus(control):
    if not control.queryComponent().grabFocus():
        return None
    return True if control.getState().contains(pyatspi.STATE_FOCUSED) else None


def text_of(control):
    """The control's text; a label, which Qt gives no text interface, shows
    its name. None for another control without a text interface."""
    try:
        text = control.queryText()
    except NotImplementedError:
        return control.name if control.getRoleName() == "label" else None
    return text.getText(0, text.characterCount)


def main(argv):
    commands = {"focus": 4, "centre": 4, "text": 5, "gone": 4, "state": 5}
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
    if command == "state":
        wanted = not argv[4].startswith("!")
        state = state_named(argv[4].lstrip("!"))
        if until(lambda: True if control.getState().contains(state) == wanted else None) is None:
            print(f"atspi-control: {role} «{name}» {'lacks' if wanted else 'still has'} "
                  f"the state {argv[4].lstrip('!')}", file=sys.stderr)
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
