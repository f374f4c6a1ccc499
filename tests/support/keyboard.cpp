/*
 * Builds a letter lookup from named XKB layouts and sends widgets key events that carry an X key
 * code. layoutsNamed compiles the keymap and hands it to a NamedLayouts, which answers lettersOf
 * from it. pressKey stands apart and needs no keymap.
 */
#include "support/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>

namespace {

class NamedLayouts final : public ui::KeyboardLayouts {
public:
    // Takes over the caller's references to both objects. The destructor gives them back, so
    // copying is disabled to keep each release single.
    NamedLayouts(xkb_context *context, xkb_keymap *keymap) : context_(context), keymap_(keymap) {}
    ~NamedLayouts() override
    {
        xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }
    NamedLayouts(const NamedLayouts &) = delete;
    NamedLayouts &operator=(const NamedLayouts &) = delete;
    QString lettersOf(quint32 nativeScanCode) const override
    {
        return ui::lettersOnKey(keymap_, nativeScanCode);
    }

private:
    xkb_context *context_;
    xkb_keymap *keymap_;
};

} // namespace

std::unique_ptr<ui::KeyboardLayouts> layoutsNamed(const char *names)
{
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    EXPECT_TRUE(context);
    const xkb_rule_names rules{"evdev", "pc105", names, "", ""};
    xkb_keymap *keymap = context ? xkb_keymap_new_from_names(context, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS)
                                 : nullptr;
    EXPECT_TRUE(keymap) << "the layouts " << names << " do not compile";
    // EXPECT_TRUE does not leave the function, so a failed compile gets here and the caller
    // receives null.
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    return std::make_unique<NamedLayouts>(context, keymap);
}

void pressKey(QWidget *widget, quint32 keycode, QChar typed, Qt::KeyboardModifiers modifiers)
{
    const auto key = static_cast<Qt::Key>(typed.toUpper().unicode());
    const QString text(typed);
    // A shortcut that takes the key ends it here: the widget sees neither press nor release.
    if (qt_sendShortcutOverrideEvent(widget, 0, key, modifiers, text))
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, keycode, 0, 0, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, keycode, 0, 0, text);
    QApplication::sendEvent(widget, &release);
}
