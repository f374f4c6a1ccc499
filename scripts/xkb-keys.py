#!/usr/bin/python3
"""Presses keys of the X server's keyboard as a user does, by their place on
the keyboard, in whichever layout is active, and switches the layout:

  xkb-keys.py layout N        makes the N-th configured layout (0 = the first
                              of setxkbmap -layout) the active one
  xkb-keys.py press KEY...    presses and releases each KEY, with its
                              modifiers held: "h", "alt+h", "shift+Home",
                              "KP_Decimal", "Num_Lock"

A KEY is named by an X keysym of any configured layout and stands for the
key that carries it (h is the key of the Latin h and of the Cyrillic р), or
by "#" and its X key code (#60 is the key of the Latin period, #91 the
keypad's), so
the active layout decides what it types. xdotool instead switches the layout
to the one that holds each keysym it is asked for, which would hide the
behaviour under test. Talks to $DISPLAY through libX11 and the XTEST
extension, which Xvfb has.
"""
import ctypes
import sys

XKB_USE_CORE_KBD = 0x100
MODIFIER_KEYSYMS = {"alt": "Alt_L", "shift": "Shift_L", "ctrl": "Control_L"}

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


def keycode(display, name):
    if name.startswith("#") and name[1:].isdigit():
        return int(name[1:])
    keysym = x11.XStringToKeysym(name.encode())
    code = x11.XKeysymToKeycode(display, keysym) if keysym else 0
    if not code:
        sys.exit(f"xkb-keys: no key carries «{name}»")
    return code


def press(display, key):
    *modifiers, name = key.split("+")
    held = [keycode(display, MODIFIER_KEYSYMS[m]) for m in modifiers]
    code = keycode(display, name)
    for m in held:
        xtst.XTestFakeKeyEvent(display, m, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
    for m in reversed(held):
        xtst.XTestFakeKeyEvent(display, m, 0, 0)
    x11.XSync(display, 0)


def main(argv):
    if len(argv) < 3 or argv[1] not in ("layout", "press"):
        sys.exit(__doc__)
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("xkb-keys: cannot open the display")
    if argv[1] == "layout":
        x11.XkbLockGroup(display, XKB_USE_CORE_KBD, int(argv[2]))
        x11.XSync(display, 0)
    else:
        for key in argv[2:]:
            press(display, key)
    x11.XCloseDisplay(display)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
