#pragma once
// Access keys under every keyboard layout of the desktop.
//
// Qt matches Alt+letter against the access keys by the letter that the key
// gives in the active layout only, so that with a Latin layout active Alt
// and the key of «Р» (H) would not press «&Решить». Desktops that set up a
// Latin and a Cyrillic layout expect, as GTK programs do, that each access
// key works by its physical key whichever layout is active: when Alt+key
// matches no access key in the active layout, the letters that the same key
// gives in the other layouts are tried, in the layouts' order. The same
// holds for the letters of an open menu, typed with or without Alt.

#include <QObject>
#include <QString>

#include <memory>

class QKeyEvent;
class QMenu;
class QWidget;

struct xkb_keymap;

namespace ui {

// The characters a physical key gives without Shift in each configured
// layout, in the layouts' order.
class KeyboardLayouts {
public:
    virtual ~KeyboardLayouts() = default;
    // For the key with this native scan code (on X11 the X key code); empty
    // when the key is unknown or gives no character.
    virtual QString lettersOf(quint32 nativeScanCode) const = 0;
};

// The layouts of the X server's keyboard, read anew at each question so that
// a change of the layouts counts at once; none without X11.
std::unique_ptr<KeyboardLayouts> desktopLayouts();

// Layouts of a keymap compiled from the system's XKB rules ("evdev") for the
// layouts named, comma-separated, as setxkbmap takes them ("us,ru"); null
// when they do not compile.
std::unique_ptr<KeyboardLayouts> layoutsNamed(const QString &layouts);

// The characters of the key in each layout of the keymap.
QString lettersOnKey(xkb_keymap *keymap, quint32 keycode);

// The control of `window` whose access key is Alt+letter (a button, check
// box or radio button, a label with a buddy, a menu of a menu bar), shown
// and enabled; null when there is none or more than one.
QWidget *accessKeyOwner(QWidget *window, QChar letter);

// Presses the access keys of every window of the application by their key
// under any of the layouts, as long as it lives.
class AccessKeysInEveryLayout : public QObject {
public:
    explicit AccessKeysInEveryLayout(std::unique_ptr<KeyboardLayouts> layouts);
    ~AccessKeysInEveryLayout() override;
    AccessKeysInEveryLayout(const AccessKeysInEveryLayout &) = delete;
    AccessKeysInEveryLayout &operator=(const AccessKeysInEveryLayout &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pressInWindow(QWidget *focused, const QKeyEvent &key);
    bool chooseInMenu(QMenu *menu, const QKeyEvent &key);
    // The letters of the key in the layouts other than the one that typed it.
    QString otherLetters(const QKeyEvent &key) const;

    std::unique_ptr<KeyboardLayouts> layouts_;
};

} // namespace ui
