#include "window/accesskeys.h"

#include "window/toolkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QShortcutEvent>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace ui {

QString lettersOnKey(xkb_keymap *keymap, quint32 keycode)
{
    QString letters;
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, keycode);
    for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
        const xkb_keysym_t *symbols = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, 0, &symbols) != 1)
            continue;
        const std::uint32_t ch = xkb_keysym_to_utf32(symbols[0]);
        if (ch >= 0x20 && ch != 0x7f && ch < 0x10000)
            letters += QChar(static_cast<char16_t>(ch));
    }
    return letters;
}

namespace {

struct ContextUnref {
    void operator()(xkb_context *context) const { xkb_context_unref(context); }
};
struct KeymapUnref {
    void operator()(xkb_keymap *keymap) const { xkb_keymap_unref(keymap); }
};
using Context = std::unique_ptr<xkb_context, ContextUnref>;
using Keymap = std::unique_ptr<xkb_keymap, KeymapUnref>;

class NoLayouts final : public KeyboardLayouts {
public:
    QString lettersOf(quint32) const override { return {}; }
};

// The X server's keyboard map holds every layout that the desktop set up
// (setxkbmap, the desktop's keyboard settings) as one group each. It is read
// only when an Alt+key has matched nothing, which is rare enough to read it
// whole each time rather than follow its changes.
class XServerLayouts final : public KeyboardLayouts {
public:
    explicit XServerLayouts(xcb_connection_t *connection) : connection_(connection) {}

    QString lettersOf(quint32 nativeScanCode) const override
    {
        if (nativeScanCode == 0 || !ready())
            return {};
        const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection_);
        if (device == -1)
            return {};
        const Keymap keymap(
            xkb_x11_keymap_new_from_device(context_.get(), connection_, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
        return keymap ? lettersOnKey(keymap.get(), nativeScanCode) : QString();
    }

private:
    // Set up at the first question, not at start, which it would only slow.
    bool ready() const
    {
        if (!setUp_) {
            setUp_ = true;
            context_.reset(xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES
                                                                          | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
            usable_ = context_
                      && xkb_x11_setup_xkb_extension(
                          connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                          XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr);
        }
        return usable_;
    }

    xcb_connection_t *connection_;
    mutable Context context_;
    mutable bool setUp_ = false;
    mutable bool usable_ = false;
};

QKeySequence altWith(QChar letter)
{
    return QKeySequence(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(letter.toUpper().unicode())));
}

bool hasAccessKey(const QString &caption, const QKeySequence &key)
{
    return !key.isEmpty() && QKeySequence::mnemonic(caption) == key;
}

// The character that the key typed in the active layout.
QChar typedLetter(const QKeyEvent &key)
{
    if (key.text().size() == 1)
        return key.text().front();
    if (key.key() > 0 && key.key() < 0xffff)
        return QChar(static_cast<char16_t>(key.key()));
    return {};
}

// Does what Qt does for an access key that only one control has: a button
// is clicked, a label hands the focus to its buddy (and clicks it when it is
// a button). Our own buttons click at once on the shortcut, Qt's animate.
void press(QWidget *owner, const QKeySequence &key)
{
    QWidget *target = owner;
    if (auto *label = qobject_cast<QLabel *>(owner)) {
        target = label->buddy();
        if (target->focusPolicy() != Qt::NoFocus)
            target->setFocus(Qt::ShortcutFocusReason);
    }
    if (qobject_cast<Button *>(target)) {
        QShortcutEvent shortcut(key, 0);
        QCoreApplication::sendEvent(target, &shortcut);
    } else if (auto *button = qobject_cast<QAbstractButton *>(target)) {
        button->animateClick();
    }
}

QAction *menuEntryWithAccessKey(const QMenu &menu, QChar letter)
{
    const QKeySequence key = altWith(letter);
    QAction *found = nullptr;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible() || !hasAccessKey(action->text(), key))
            continue;
        if (found)
            return nullptr;
        found = action;
    }
    return found;
}

} // namespace

std::unique_ptr<KeyboardLayouts> desktopLayouts()
{
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t *connection = x11->connection())
            return std::make_unique<XServerLayouts>(connection);
    return std::make_unique<NoLayouts>();
}

QWidget *accessKeyOwner(QWidget *window, QChar letter)
{
    const QKeySequence key = altWith(letter);
    QWidget *found = nullptr;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->window() != window || !widget->isVisible() || !widget->isEnabled())
            continue;
        bool owns = false;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            owns = hasAccessKey(button->text(), key);
        else if (auto *label = qobject_cast<QLabel *>(widget))
            owns = label->buddy() && label->buddy()->isEnabled() && hasAccessKey(label->text(), key);
        if (!owns)
            continue;
        if (found)
            return nullptr;
        found = widget;
    }
    return found;
}

AccessKeysInEveryLayout::AccessKeysInEveryLayout(std::unique_ptr<KeyboardLayouts> layouts)
    : layouts_(std::move(layouts))
{
    QCoreApplication::instance()->installEventFilter(this);
}

AccessKeysInEveryLayout::~AccessKeysInEveryLayout()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool AccessKeysInEveryLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto &key = *static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    // An open menu takes its letters with or without Alt.
    if (auto *menu = qobject_cast<QMenu *>(watched))
        return chooseInMenu(menu, key);
    if (modifiers != Qt::AltModifier)
        return false;
    // A key that nothing takes climbs from the focus widget to its window; it
    // is looked at once, where it starts.
    auto *widget = static_cast<QWidget *>(watched);
    const QWidget *focus = QApplication::focusWidget();
    if (focus ? widget != focus : !widget->isWindow())
        return false;
    return pressInWindow(widget, key);
}

bool AccessKeysInEveryLayout::pressInWindow(QWidget *focused, const QKeyEvent &key)
{
    QWidget *window = focused->window();
    const QChar typed = typedLetter(key);
    if (typed.isNull() || accessKeyOwner(window, typed))
        return false; // Qt's own matching deals with it
    for (QChar letter : otherLetters(key)) {
        if (QWidget *owner = accessKeyOwner(window, letter)) {
            press(owner, altWith(letter));
            return true;
        }
    }
    return false;
}

// The menu is given the letter of another layout as if typed there, so that
// it does with it what it does with its own letters.
bool AccessKeysInEveryLayout::chooseInMenu(QMenu *menu, const QKeyEvent &key)
{
    if (key.text().size() != 1 || menuEntryWithAccessKey(*menu, key.text().front()))
        return false;
    for (QChar letter : otherLetters(key)) {
        if (!menuEntryWithAccessKey(*menu, letter))
            continue;
        QKeyEvent typedThere(QEvent::KeyPress, static_cast<Qt::Key>(letter.toUpper().unicode()),
                             key.modifiers(), QString(letter));
        QCoreApplication::sendEvent(menu, &typedThere);
        return true;
    }
    return false;
}

QString AccessKeysInEveryLayout::otherLetters(const QKeyEvent &key) const
{
    const QChar typed = typedLetter(key).toLower();
    QString others;
    for (QChar letter : layouts_->lettersOf(key.nativeScanCode()))
        if (letter.toLower() != typed && letter.isLetterOrNumber() && !others.contains(letter))
            others += letter;
    return others;
}

} // namespace ui
