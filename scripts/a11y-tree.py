#!/usr/bin/python3
"""Prints what a screen reader sees of Tavrel over AT-SPI, one object a line:
role, «name», [description], the labels (labelled-by), the state showing.

  a11y-tree.py [--wait SECONDS]   the tree of the running program
Run it with Debian's python3 (pyatspi) on the session bus of the program.
"""
import sys
import time

import pyatspi


def find_app(timeout):
    end = time.time() + timeout
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "tavrel" and app.childCount > 0:
                return app
        time.sleep(0.2)
    return None


def labels(obj):
    out = []
    for rel in obj.getRelationSet():
        if rel.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(rel.getNTargets()):
                out.append(rel.getTarget(i).name)
    return out


def line(obj, depth):
    role = obj.getRoleName()
    text = f"{'  ' * depth}{role} «{obj.name}»"
    if obj.description:
        text += f" [{obj.description}]"
    lab = labels(obj)
    if lab:
        text += " labelled-by " + ", ".join(f"«{n}»" for n in lab)
    return text


def dump(obj, depth=0, out=None):
    out.append(line(obj, depth))
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            dump(child, depth + 1, out)
    return out


def main():
    wait = 20.0
    if len(sys.argv) > 2 and sys.argv[1] == "--wait":
        wait = float(sys.argv[2])
    app = find_app(wait)
    if app is None:
        print("tavrel is not on the accessibility bus", file=sys.stderr)
        return 1
    print("\n".join(dump(app, 0, [])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
