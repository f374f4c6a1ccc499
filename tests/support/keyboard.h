#pragma once
// Keyboard layouts without an X server, and keys pressed as the X server
// delivers them.

#include "window/accesskeys.h"

#include <QChar>
#include <Qt>

#include <memory>

class QWidget;

// X key codes of the keys of a PC keyboard, named by their Latin letter.
namespace xkey {
constexpr quint32 escape = 9, one = 10, q = 24, e = 26, r = 27, t = 28, y = 29, p = 33, d = 40, h = 43, j = 44,
                  x = 53, c = 54, comma = 59;
} // namespace xkey

// The layouts that `setxkbmap -layout NAMES` sets up ("us,ru"), compiled
// from the system's XKB rules; fails the test when they do not compile.
std::unique_ptr<ui::KeyboardLayouts> layoutsNamed(const char *names);

// Presses and releases the key as an X server would deliver it with the
// letter it types in the active layout: Qt's shortcuts are asked first, and
// only a key that no shortcut took reaches the widget, carrying its X key
// code.
void pressKey(QWidget *widget, quint32 keycode, QChar typed, Qt::KeyboardModifiers modifiers);
