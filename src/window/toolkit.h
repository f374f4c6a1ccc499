#pragma once
// The thin layer over Qt's widgets that gives the handlers the event rules
// they rely on:
//  - a check box holds 0, 1 or 2 (greyed); the user's clicks never give 2;
//    valueChanged comes on every change of the value, by the user or the
//    program, and never when the value set equals the current one;
//  - a text box hands each typed character to its key-press handler before
//    it takes it, and has no length limit; QLineEdit::textChanged reports
//    every change of its text (none when the same text is set again);
//  - a list box reports entrySelected whenever an entry gets selected, by the
//    user or the program, and never on removals, clearing or a selection of
//    none;
//  - a button is pressed by Enter as by Space while it has the focus, and
//    its access key presses it at once (Qt would animate a delayed click);
//  - a focus move fails while the window is not shown or the control disabled.

#include <QCheckBox>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRect>

#include "window/listbox.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ui {

// Places and sizes are given in twips; 15 twips make one pixel at 96 dpi.
int px(int twips);
QRect twipsRect(int left, int top, int width, int height);

// The program's faces: Liberation Sans stands in for MS Sans Serif and the
// default face, Liberation Mono for Courier New; both carry Cyrillic.
QFont sansFont(bool bold = false);
QFont monoFont();

// Puts the glyphs of `characters` into the font's cache at each fraction of a
// pixel at which Qt places a glyph, as the window's own drawing of them would,
// so that a text made of them is drawn without waiting for them.
void cacheGlyphs(const QFont &font, const QString &characters);

// A picture of `logical` size at the device pixel ratio `ratio`, filled with
// `under`: what the drawing probes draw a widget into, to compare two ways.
QImage probePicture(const QSize &logical, qreal ratio, const QColor &under);

// Makes `font` the application's font for as long as it lives, then gives
// back the one before.
class ApplicationFontScope {
public:
    explicit ApplicationFontScope(const QFont &font);
    ~ApplicationFontScope();
    ApplicationFontScope(const ApplicationFontScope &) = delete;
    ApplicationFontScope &operator=(const ApplicationFontScope &) = delete;

private:
    QFont before_;
};

// Qt's own texts (context menus, dialog buttons) in Russian, like ours.
bool installRussianQtTexts();

// Moves the keyboard focus to the control. Fails, doing nothing, while its
// window has not been shown yet or while the control is disabled; the
// handlers move the focus as their last step and go on the same either way.
bool moveFocus(QWidget *control);

class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString &caption, QWidget *parent = nullptr);
    std::int16_t value() const;
    // Values other than 0, 1 and 2 are refused.
    bool setValue(std::int16_t v);
    bool isTicked() const { return value() == 1; }
signals:
    // The value changed, by a click or by setValue.
    void valueChanged();
protected:
    void nextCheckState() override;
};

class TextBox : public QLineEdit {
    Q_OBJECT
public:
    // Receives the 16-bit code of a typed character (Windows-1251, so ASCII
    // for ASCII; Ctrl+letter gives 1 to 26, Backspace 8, Enter 13, Escape 27)
    // and may replace it, or drop the keystroke with 0.
    using KeyPressHandler = std::function<void(std::int16_t &keyAscii)>;

    explicit TextBox(QWidget *parent = nullptr);
    void setKeyPressHandler(KeyPressHandler handler) { keyPress_ = std::move(handler); }
    const KeyPressHandler &keyPressHandler() const { return keyPress_; }
    // Characters in front of the insertion point, or of the selection's start.
    int caretPosition() const;
    // The code that a key event types, or -1 for keys that type nothing
    // (Delete, arrows, Home, End, function keys and the like).
    static int typedCode(const QKeyEvent &event);
    // The context menu: Copy and Select All, nothing that changes the text.
    // The caller owns it.
    std::unique_ptr<QMenu> createContextMenu();
protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
private:
    // Passes one character of text that comes in some other way than as a
    // single key event through the key-press handler.
    void typeCharacter(QChar ch);
    // Does what the code that the handler left asks: Backspace deletes, a
    // printable code is inserted, anything else does nothing.
    void receive(std::int16_t code);
    KeyPressHandler keyPress_;
};

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget *parent = nullptr);
    // Takes -1 (nothing chosen) up to the last index; refuses the rest.
    bool setChosenIndex(int index);
};

class Button : public QPushButton {
    Q_OBJECT
public:
    explicit Button(const QString &caption, QWidget *parent = nullptr);
protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
};

// A label whose caption is always plain text, never rich text.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString &caption = {}, QWidget *parent = nullptr);
};

} // namespace ui
