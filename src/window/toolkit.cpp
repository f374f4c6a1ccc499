#include "window/toolkit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>
#include <memory>

namespace ui {

int px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// Every text these faces show is in Windows-1251, which both cover whole (and
// so do the DejaVu faces behind them), so no other face is merged in: Qt then
// no longer asks fontconfig at start for the list of fallback faces of each
// face and script.
QFont sansFont(bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QFont monoFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QImage probePicture(const QSize &logical, qreal ratio, const QColor &under)
{
    QImage image((QSizeF(logical) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(under);
    return image;
}

void cacheGlyphs(const QFont &font, const QString &characters)
{
    // Qt places glyphs at quarters of a pixel; each start puts every glyph at
    // another quarter.
    constexpr int quarters = 4;
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    painter.setFont(font);
    for (int q = 0; q < quarters; ++q)
        painter.drawText(QPointF(q / double(quarters), 0), characters);
}

ApplicationFontScope::ApplicationFontScope(const QFont &font) : before_(QApplication::font())
{
    QApplication::setFont(font);
}

ApplicationFontScope::~ApplicationFontScope() { QApplication::setFont(before_); }

bool installRussianQtTexts()
{
    static QTranslator translator;
    if (!translator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

bool moveFocus(QWidget *control)
{
    if (!control->window()->isVisible() || !control->isVisible() || !control->isEnabled())
        return false;
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

// --- CheckBox -------------------------------------------------------------

CheckBox::CheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
    connect(this, &QCheckBox::stateChanged, this, &CheckBox::valueChanged);
}

std::int16_t CheckBox::value() const
{
    switch (checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    }
    return 0;
}

bool CheckBox::setValue(std::int16_t v)
{
    switch (v) {
    case 0: setCheckState(Qt::Unchecked); return true;
    case 1: setCheckState(Qt::Checked); return true;
    case 2: setCheckState(Qt::PartiallyChecked); return true;
    default: return false;
    }
}

// A click ticks an unticked or greyed box and unticks a ticked one; the
// greyed state only ever comes from the program.
void CheckBox::nextCheckState() { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }

// --- TextBox --------------------------------------------------------------

namespace {

int windows1251Code(QChar ch)
{
    if (ch.unicode() < 0x80)
        return ch.unicode();
    QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(QString(ch));
    if (encoder.hasError() || bytes.size() != 1)
        return '?';
    return static_cast<unsigned char>(bytes[0]);
}

QString windows1251Text(std::int16_t code)
{
    if (code >= 0 && code < 0x80)
        return QString(QChar(code));
    QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
    char byte = static_cast<char>(code & 0xff);
    return decoder.decode(QByteArrayView(&byte, 1));
}

bool changesTextBehindTheFilter(const QKeyEvent &event)
{
    return event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut)
           || event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo);
}

} // namespace

TextBox::TextBox(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
    setAcceptDrops(false);
}

int TextBox::caretPosition() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

int TextBox::typedCode(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers mods = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int key = event.key();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool other = mods & (Qt::AltModifier | Qt::MetaModifier);

    if (key == Qt::Key_Backspace)
        return mods == Qt::NoModifier ? 8 : -1;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return mods == Qt::NoModifier ? 13 : -1;
    if (key == Qt::Key_Escape)
        return mods == Qt::NoModifier ? 27 : -1;
    if (ctrl && !other)
        return key >= Qt::Key_A && key <= Qt::Key_Z ? key - Qt::Key_A + 1 : -1;
    if (ctrl || other)
        return -1;
    const QString text = event.text();
    if (text.isEmpty())
        return -1;
    const QChar ch = text.front();
    if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
        return -1; // Delete and other keys that type nothing
    return windows1251Code(ch);
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    const int code = typedCode(*event);
    if (code < 0) {
        if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) {
            event->ignore(); // Alt+letter is an access key, never typing
            return;
        }
        if (changesTextBehindTheFilter(*event)) {
            event->accept();
            return;
        }
        // The line edit would still insert the text of some of these keys
        // (Ctrl with a keypad key, formatting characters with Ctrl+Shift), so
        // it gets them without their text.
        QKeyEvent bare(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                       event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
                       static_cast<quint16>(event->count()), event->device());
        QLineEdit::keyPressEvent(&bare);
        event->setAccepted(bare.isAccepted());
        return;
    }

    if (code >= 0x20 && event->text().size() > 1) {
        for (QChar ch : event->text())
            typeCharacter(ch);
        event->accept();
        return;
    }

    std::int16_t keyAscii = static_cast<std::int16_t>(code);
    if (keyPress_)
        keyPress_(keyAscii);
    event->accept();
    if (keyAscii == 0)
        return;
    // Code 8 deletes like Backspace whatever key gave it: the line edit itself
    // would ignore Ctrl+H.
    if (keyAscii == code && code != 8) {
        // Even when let through, Ctrl+V and the like would paste, cut or undo.
        if (!changesTextBehindTheFilter(*event))
            QLineEdit::keyPressEvent(event);
        return;
    }
    receive(keyAscii);
}

void TextBox::typeCharacter(QChar ch)
{
    std::int16_t keyAscii = static_cast<std::int16_t>(windows1251Code(ch));
    if (keyPress_)
        keyPress_(keyAscii);
    receive(keyAscii);
}

void TextBox::receive(std::int16_t code)
{
    if (code == 8)
        backspace();
    else if (code >= 0x20 && code != 0x7f)
        insert(windows1251Text(code));
    // 0 and the other control codes insert nothing.
}

// Built from scratch rather than pruned from Qt's standard menu, whose actions
// carry no names to tell them apart by in every Qt version; the captions are
// Qt's own, translated as in the standard menu. No shortcut is shown: Ctrl+C
// and Ctrl+A are dropped by the fields' filter.
std::unique_ptr<QMenu> TextBox::createContextMenu()
{
    auto menu = std::make_unique<QMenu>();
    QAction *copyAction = menu->addAction(QCoreApplication::translate("QLineEdit", "&Copy"), this,
                                          &QLineEdit::copy);
    copyAction->setObjectName(QStringLiteral("edit-copy"));
    copyAction->setEnabled(hasSelectedText());
    menu->addSeparator();
    QAction *selectAllAction = menu->addAction(QCoreApplication::translate("QLineEdit", "Select All"), this,
                                               &QLineEdit::selectAll);
    selectAllAction->setObjectName(QStringLiteral("select-all"));
    selectAllAction->setEnabled(!text().isEmpty() && selectedText() != text());
    return menu;
}

void TextBox::contextMenuEvent(QContextMenuEvent *event) { createContextMenu()->exec(event->globalPos()); }

// The X11 primary-selection paste of the middle button goes round the filter.
void TextBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TextBox::dragEnterEvent(QDragEnterEvent *event) { event->ignore(); }

void TextBox::dropEvent(QDropEvent *event) { event->ignore(); }

// Text committed by an input method passes the key-press handler character
// by character, like typed text. Text still being composed is not shown: the
// line edit would remove the selection for it before anything is committed.
void TextBox::inputMethodEvent(QInputMethodEvent *event)
{
    event->accept();
    for (QChar ch : event->commitString())
        typeCharacter(ch);
}

// --- ComboBox -------------------------------------------------------------

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent) { setEditable(false); }

bool ComboBox::setChosenIndex(int index)
{
    if (index < -1 || index >= count())
        return false;
    setCurrentIndex(index);
    return true;
}

// --- Button ---------------------------------------------------------------

Button::Button(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setDefault(false);
}

void Button::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

bool Button::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut && isEnabled()) {
        setFocus(Qt::ShortcutFocusReason);
        click();
        return true;
    }
    return QPushButton::event(event);
}

// --- Label ----------------------------------------------------------------

Label::Label(const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    setTextFormat(Qt::PlainText);
}

} // namespace ui
