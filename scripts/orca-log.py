#!/usr/bin/python3
"""Runs the screen reader Orca on the session's accessibility bus with speech
off, its debug log written line by line into FILE, until it is ended by
SIGINT or SIGTERM:

  orca-log.py FILE

Each "SPEECH OUTPUT: '...'" line of the log is what Orca would have spoken.
Orca's own launcher refuses to start beside any other Orca of the same user
on the machine, and with --replace it kills them all; this runs Orca's main
directly, so that checks running at once, each on a session bus of its own,
neither stop each other nor a user's Orca. Run it with Debian's python3."""
import sys

from orca import debug


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(argv[1], "w", buffering=1, encoding="utf-8")
    from orca import orca
    orca.getSettingsManager().activate(None, {"enableSpeech": False})
    return orca.main()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
