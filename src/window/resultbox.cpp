#include "window/resultbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

namespace ui {

ResultBox::ResultBox(QWidget *parent) : Label(QString(), parent)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Selectable by keyboard would put the box into the Tab chain.
    setFocusPolicy(Qt::ClickFocus);
}

bool ResultBox::textFits() const
{
    const QRect room = contentsRect().adjusted(indent(), 0, 0, 0);
    return fontMetrics().horizontalAdvance(text()) <= room.width();
}

bool ResultBox::event(QEvent *event)
{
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
