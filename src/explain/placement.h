#pragma once
// Where the solution window opens: beside the main window, never over it
// while the screen has room, and always all of it, frame included, on the
// screen.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace explain {

// Where a window whose frame (the window with its title bar and borders) has
// the size `frame` opens beside the main window's frame, within `room`: to
// its right, below, to its left or above, whichever side of the free room
// takes it whole; else shrunk into the largest side that takes `smallest`.
// Where no side holds even `smallest`, it opens at that size (no larger than
// `room`) in the corner of `room` that hides least of the main window.
// Returns the window's frame.
QRect besideWindow(const QRect &mainFrame, QSize frame, const QRect &room, QSize smallest);

// Gives `window`, not shown yet, its place beside `mainWindow` on the main
// window's screen: at its present size where that fits, never smaller than
// `smallest` where the screen has room for it. Until the window manager
// tells the window's own frame, at the window's first showing, the frame is
// taken to be as wide as the main window's; should the two differ, the
// window is placed again by its own.
void placeBeside(QWidget *window, const QWidget *mainWindow, QSize smallest);

} // namespace explain
