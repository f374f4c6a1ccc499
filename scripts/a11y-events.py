#!/usr/bin/python3
"""Prints the AT-SPI events that Tavrel sends, one a line, for SECONDS:
  a11y-events.py SECONDS [EVENT-TYPE...]
(by default every object:, focus: and window: event). Run it with Debian's
python3 (pyatspi) on the session bus of the program."""
import sys
import time

import pyatspi
from gi.repository import GLib


def describe(obj):
    try:
        return f"{obj.getRoleName()} «{obj.name}»"
    except Exception:  # the object may be gone already
        return "(gone)"


def on_event(event):
    try:
        app = event.source.getApplication()
        if app is None or app.name != "tavrel":
            return
    except Exception:
        return
    data = event.any_data
    if hasattr(data, "name"):
        data = describe(data)
    print(f"{time.monotonic():.3f} {event.type} on {describe(event.source)}"
          f" detail=({event.detail1},{event.detail2}) data={data!r}", flush=True)


def main():
    seconds = float(sys.argv[1])
    kinds = sys.argv[2:] or ["object:", "focus:", "window:"]
    pyatspi.Registry.registerEventListener(on_event, *kinds)
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    print("listening", flush=True)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
