#include "window/listbox_rows.h"

#include <QAbstractItemDelegate>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>

namespace ui {

namespace {

// The text of a row in one line, or a layout without a line where the
// style would lay out more or elide it.
bool layOutOneLine(QTextLayout &layout, const QStyleOptionViewItem &option, int width)
{
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    line.setPosition(QPointF(0, 0));
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    return oneLine && line.naturalTextWidth() <= width;
}

QColor textColour(const QStyleOptionViewItem &option)
{
    QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    return option.palette.color(group, (option.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                               : QPalette::Text);
}

} // namespace

bool drawPlainRow(QPainter &painter, const QStyleOptionViewItem &option, const QWidget *view)
{
    if (option.text.isEmpty() || (option.state & QStyle::State_HasFocus) || !option.showDecorationSelected
        || option.direction != Qt::LeftToRight
        || (option.features
            & (QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasDecoration
               | QStyleOptionViewItem::HasCheckIndicator)))
        return false;
    QStyle *style = view->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    QTextLayout layout(option.text, option.font);
    if (!layOutOneLine(layout, option, textRect.width()))
        return false;
    painter.save();
    painter.setClipRect(option.rect, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, view);
    painter.setPen(textColour(option));
    const QRect placed = QStyle::alignedRect(option.direction, option.displayAlignment,
                                             layout.boundingRect().size().toSize(), textRect);
    layout.draw(&painter, QPointF(textRect.x(), placed.top()));
    painter.restore();
    return true;
}

bool drawsAlike(const QStyleOptionViewItem &option, QAbstractItemDelegate *delegate, const QWidget *view,
                qreal ratio)
{
    QImage plain((QSizeF(option.rect.size()) * ratio).toSize(), QImage::Format_RGB32);
    plain.setDevicePixelRatio(ratio);
    plain.fill(option.palette.color(QPalette::Base));
    QImage delegated = plain;
    QStyleOptionViewItem placed = option;
    placed.rect.moveTopLeft(QPoint(0, 0));
    bool drewPlain = false;
    {
        QPainter painter(&plain);
        drewPlain = drawPlainRow(painter, placed, view);
    }
    QPainter painter(&delegated);
    delegate->paint(&painter, placed, placed.index);
    painter.end();
    return drewPlain && plain == delegated;
}

} // namespace ui
