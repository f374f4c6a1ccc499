#pragma once

class QStyle;

namespace ui {

// The style of the window's frames: the program's own style, with each
// frame's caption on its top line, 7 pixels from its left edge, and the line
// 6 pixels below the frame's top, so that controls placed from the frame's
// top-left corner sit below the caption. One for the program, made on first
// use and owned by the application object.
QStyle *frameStyle();

} // namespace ui
