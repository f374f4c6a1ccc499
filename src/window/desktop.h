#pragma once
// How the program fits the desktop it runs on: the widget style, the
// program's icon, its warnings and the icons of its message boxes, and the
// room the style leaves in a drop-down list.

#include <QByteArray>
#include <QComboBox>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QStringList>

namespace ui {

// Whether the user named a widget style: Qt's -style option on the command
// line (`arguments`, before QApplication has taken its own options away) or
// the QT_STYLE_OVERRIDE variable (`styleOverride`).
bool styleAskedFor(const QStringList &arguments, const QByteArray &styleOverride);
bool styleAskedFor(int argc, const char *const *argv);

// Leaves the style that Qt chose from the user's request or the desktop's
// settings; when neither named one, Fusion instead of Qt's bare fallback.
void settleStyle(bool asked);
// The name of the application's style, the one a proxy of it draws with.
QString styleName();

// Qt's raster engine hands a fill of some hundred lines or more (a scroll
// bar beside a text) to its global thread pool in pieces, the first such
// fill starting a thread for each core and every fill waiting for them all.
// The program's pictures are small: one helper thread takes those pieces.
void paintWithOneHelperThread();

// The program's icon, drawn from its vector picture at every size asked for.
QIcon programIcon();
// The icon as a picture of 32 × 32 logical pixels, sharp at `devicePixelRatio`.
QPixmap programPicture(qreal devicePixelRatio = 1.0);

// The icon of a message box of the given kind (question, information,
// warning, critical): the desktop theme's own where the theme draws it whole
// at `side` × `side` device pixels, else a vector picture of the program's,
// drawn anew for every size. Qt's own fallback is a small bitmap that a
// screen at scale 2 shows blurred.
QIcon messageIcon(QMessageBox::Icon kind, int side = 64);
// Gives `box` that icon at the box's size and screen scale, in place of the
// one its kind brings.
void giveMessageIcon(QMessageBox &box, QMessageBox::Icon kind);
// A modal warning over `parent`, titled as it is, with that icon and one
// button, «OK».
void warn(QWidget *parent, const QString &text);

// Lets the chosen item of a narrow drop-down list use the margin the style
// leaves at its left edge, so that "10" is not cut by the arrow.
void giveSelectorRoom(QComboBox *selector);

} // namespace ui
