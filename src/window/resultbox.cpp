#include "window/resultbox.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

namespace ui {

ResultBox::ResultBox(QWidget *parent) : Label(QString(), parent)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Selectable by keyboard would put the box into the Tab chain.
    setFocusPolicy(Qt::ClickFocus);
}

// QLabel keeps the text that can be selected in a document of its own, a
// child of its text control. A document without a page size is not laid
// out; QLabel gives it its width before anything draws or measures the
// text, which is then the one layout. Where the text stays, QLabel keeps
// the layout it has.
void ResultBox::setText(const QString &text)
{
    if (text == this->text())
        return;
    if (auto *document = findChild<QTextDocument *>())
        document->setPageSize(QSizeF(0, 0)); // null: no layout
    Label::setText(text);
}

bool ResultBox::textFits() const
{
    const QRect room = contentsRect().adjusted(indent(), 0, 0, 0);
    return fontMetrics().horizontalAdvance(text()) <= room.width();
}

bool ResultBox::event(QEvent *event)
{
    if (event->type() == QEvent::Paint && !facesAsked_) {
        facesAsked_ = true;
        // After the picture that this paint belongs to is on the screen.
        QTimer::singleShot(0, this, &ResultBox::loadFacesOfFirstText);
    }
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (textFits())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text(), this);
        return true;
    }
    return Label::event(event);
}

// Asking for a metric loads the face that Qt's layout of a text would load.
void ResultBox::loadFacesOfFirstText() const
{
    QFontMetrics(QGuiApplication::font()).height();
    cacheGlyphs(font(), QStringLiteral("x1=0123456789,-+E; x2 Нет решений"));
}

void ResultBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) && !hasSelectedText()) {
        if (!text().isEmpty())
            QGuiApplication::clipboard()->setText(text());
        event->accept();
        return;
    }
    Label::keyPressEvent(event);
}

} // namespace ui
